// The text height where the design font is a bitmap font: two files of the
// family, one a size, whose line heights do not scale with their sizes, as
// with the bitmap fonts the design was made with. The font files and the
// fontconfig set-up are written before the application exists, so this test
// has a main of its own.

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTemporaryDir>

#include "ui/designscale.h"

namespace {

struct BitmapSize {
    int pixels;
    int ascent;
    int descent;
};

// 11 pixels with a line of 11, 14 pixels with a line of 18.
constexpr BitmapSize kScaledSize{11, 9, 2};
constexpr BitmapSize kDesignSize{14, 13, 5};

// A BDF font of the design family with a space and a filled "X".
std::string BdfFont(const BitmapSize& size)
{
    const std::string pixels = std::to_string(size.pixels);
    const std::string height = std::to_string(size.ascent + size.descent);
    std::string glyphRows;
    for (int row = 0; row < size.ascent + size.descent; ++row) {
        glyphRows += "F8\n";
    }
    return "STARTFONT 2.1\n"
           "FONT -test-MS Sans Serif-Medium-R-Normal--" + pixels + "-" + std::to_string(size.pixels * 10) +
           "-72-72-P-60-ISO10646-1\n"
           "SIZE " + pixels + " 72 72\n"
           "FONTBOUNDINGBOX 6 " + height + " 0 -" + std::to_string(size.descent) + "\n"
           "STARTPROPERTIES 9\n"
           "FAMILY_NAME \"MS Sans Serif\"\n"
           "WEIGHT_NAME \"Medium\"\n"
           "SLANT \"R\"\n"
           "PIXEL_SIZE " + pixels + "\n"
           "FONT_ASCENT " + std::to_string(size.ascent) + "\n"
           "FONT_DESCENT " + std::to_string(size.descent) + "\n"
           "SPACING \"P\"\n"
           "CHARSET_REGISTRY \"ISO10646\"\n"
           "CHARSET_ENCODING \"1\"\n"
           "ENDPROPERTIES\n"
           "CHARS 2\n"
           "STARTCHAR space\nENCODING 32\nSWIDTH 500 0\nDWIDTH 6 0\nBBX 1 1 0 0\nBITMAP\n00\nENDCHAR\n"
           "STARTCHAR X\nENCODING 88\nSWIDTH 500 0\nDWIDTH 6 0\n"
           "BBX 5 " + height + " 0 -" + std::to_string(size.descent) + "\nBITMAP\n" + glyphRows + "ENDCHAR\n"
           "ENDFONT\n";
}

bool Write(const QString& path, const std::string& text)
{
    std::ofstream file(QFile::encodeName(path).toStdString(), std::ios::binary);
    file << text;
    return static_cast<bool>(file.flush());
}

// Fontconfig sees only the two bitmap files.
bool SetUpFonts(const QTemporaryDir& dir)
{
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    const std::string config = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                               "  <dir>" + folder + "/fonts</dir>\n"
                               "  <cachedir>" + folder + "/cache</cachedir>\n"
                               "</fontconfig>\n";
    return QDir(dir.path()).mkpath(QStringLiteral("fonts")) &&
           Write(dir.filePath(QStringLiteral("fonts/sans11.bdf")), BdfFont(kScaledSize)) &&
           Write(dir.filePath(QStringLiteral("fonts/sans14.bdf")), BdfFont(kDesignSize)) &&
           Write(dir.filePath(QStringLiteral("fonts.conf")), config);
}

TEST(BitmapDesignFontTest, TextHeightIsTheRatioOfTheMatchedSizesLineHeights)
{
    const QFont design = ui::DesignFont();
    const QFont scaled = ui::ScaledFont(96);
    ASSERT_EQ(scaled.pixelSize(), kScaledSize.pixels);
    const QFontInfo designFace(design);
    if (designFace.family() != QStringLiteral("MS Sans Serif") ||
        QFontDatabase::isSmoothlyScalable(designFace.family(), designFace.styleName()) ||
        QFontMetrics(design).height() != kDesignSize.ascent + kDesignSize.descent ||
        QFontMetrics(scaled).height() != kScaledSize.ascent + kScaledSize.descent) {
        GTEST_SKIP() << "the test's BDF fonts were not matched here (FreeType without BDF support?): got "
                     << designFace.family().toStdString() << ", line heights " << QFontMetrics(design).height()
                     << " and " << QFontMetrics(scaled).height();
    }

    EXPECT_EQ(ui::TextHeight(scaled), ui::MulDiv(11, 16, 18));
    EXPECT_EQ(ui::TextHeight(design), 16);
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    if (!dir.isValid() || !SetUpFonts(dir)) {
        return 1;
    }
    const QByteArray path = QFile::encodeName(dir.path());
    qputenv("FONTCONFIG_FILE", path + "/fonts.conf");
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    qputenv("HOME", path);
    qputenv("XDG_CACHE_HOME", path + "/cache");
    qputenv("XDG_RUNTIME_DIR", path);

    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
