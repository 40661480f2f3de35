/*
 * Checks where the program's icon comes from and which names the program gives itself. An
 * IconTheme must be in place before ProgramIcon() is called and stay until the pictures are
 * compared, since it swaps Qt's theme settings for the whole process and puts them back when
 * destroyed. The expected pictures are read straight from the built-in resources and compared
 * pixel by pixel with what the icon draws. The last test changes application-wide names and the
 * window icon, so it resets them at its end.
 */
#include "mainwindow/desktopidentity.h"

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {

// An icon theme of the test's own, "hicolor" as on every desktop, in a
// folder that is the only place Qt looks for themes while it lives.
class IconTheme final {
public:
    // The initialisers save Qt's settings before the body overwrites them.
    IconTheme() : searchPaths_(QIcon::themeSearchPaths()), themeName_(QIcon::themeName())
    {
        QDir(dir_.path()).mkpath(QStringLiteral("hicolor/32x32/apps"));
        // The index lists a single folder of fixed size 32, so 32x32/apps is the only place this
        // theme can offer a picture from.
        Write(QStringLiteral("hicolor/index.theme"),
              "[Icon Theme]\nName=Hicolor\nDirectories=32x32/apps\n\n"
              "[32x32/apps]\nSize=32\nType=Fixed\n");
        QIcon::setThemeSearchPaths({dir_.path()});
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }

    // This body runs before dir_ is destroyed, so Qt no longer points at the folder when it is
    // deleted.
    ~IconTheme()
    {
        QIcon::setThemeSearchPaths(searchPaths_);
        QIcon::setThemeName(themeName_);
    }

    // The theme's own picture of the program, one colour all over.
    void AddPicture(QColor colour) const
    {
        QImage picture(32, 32, QImage::Format_ARGB32);
        picture.fill(colour);
        picture.save(Path(), "PNG");
    }

    // A file under the icon's name that no image reader takes.
    void AddBrokenFile() const { Write(QStringLiteral("hicolor/32x32/apps/%1.png").arg(DesktopId()), "not a picture"); }

private:
    QString Path() const { return dir_.filePath(QStringLiteral("hicolor/32x32/apps/%1.png").arg(DesktopId())); }

    // The folder must exist already: QFile creates the file but not the path to it.
    void Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(dir_.filePath(name));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(bytes);
        }
    }

    QTemporaryDir dir_;
    QStringList searchPaths_;
    QString themeName_;
};

// The built-in picture, through a pixmap as an icon's pictures are.
QImage BuiltIn(int size)
{
    // For size 32 the name becomes :/icons/32/ followed by the id and .png. A missing resource
    // gives a null image of size 0x0. The format matches that of Picture(), as images are compared
    // with ==.
    return QPixmap(QStringLiteral(":/icons/%1/%2.png").arg(size).arg(DesktopId()))
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

QImage Picture(const QIcon& icon, int size)
{
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The preparation runs with the theme already installed but before the icon is asked for.
struct ThemeCase {
    const char* name;
    std::function<void(const IconTheme&)> prepare;
    bool fromTheme;

    friend void PrintTo(const ThemeCase& c, std::ostream* os) { *os << c.name; }
};

class ProgramIconTest : public testing::TestWithParam<ThemeCase> {};

TEST_P(ProgramIconTest, ComesFromTheThemeWhenItHasAPicture)
{
    const IconTheme theme;
    GetParam().prepare(theme);
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage picture = Picture(icon, 32);
    ASSERT_FALSE(picture.isNull());
    if (GetParam().fromTheme) {
        // AddPicture fills the whole image, so one pixel in the middle is enough to tell the
        // theme's picture.
        EXPECT_EQ(picture.pixelColor(16, 16), QColor(Qt::magenta));
    } else {
        EXPECT_TRUE(picture == BuiltIn(32)) << "not the built-in picture";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Themes, ProgramIconTest,
    testing::Values(ThemeCase{"ThemeHasIt", [](const IconTheme& theme) { theme.AddPicture(Qt::magenta); }, true},
                    ThemeCase{"ThemeLacksIt", [](const IconTheme&) {}, false},
                    ThemeCase{"ThemesFileIsUnreadable", [](const IconTheme& theme) { theme.AddBrokenFile(); }, false}),
    [](const testing::TestParamInfo<ThemeCase>& info) { return info.param.name; });

TEST(ProgramIconTest, BuiltInOneHasEverySizeAWindowManagerAsksFor)
{
    const IconTheme emptyTheme;
    const QIcon icon = ProgramIcon();
    for (const int size : {16, 32, 48, 64, 128}) {
        const QImage built = BuiltIn(size);
        // Checked first, because two null images would compare equal and hide a missing size.
        ASSERT_EQ(built.size(), QSize(size, size)) << "no built-in picture of " << size;
        EXPECT_TRUE(Picture(icon, size) == built) << "the picture of " << size << " is not the built-in one";
    }
}

TEST(DesktopIdentityTest, NamesTheInstalledEntry)
{
    const QString name = QGuiApplication::desktopFileName();
    const QString application = QCoreApplication::applicationName();
    UseDesktopIdentity();
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.virmeta.Virmeta"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("org.virmeta.Virmeta"));
    // The icon comes once a window is on the screen.
    QWidget window;
    window.show();
    // The icon is not expected right after show(), so the event loop runs until it is set or the
    // wait times out.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::windowIcon().isNull(); }));
    QGuiApplication::setDesktopFileName(name);
    QCoreApplication::setApplicationName(application);
    QApplication::setWindowIcon(QIcon());
}

}  // namespace
