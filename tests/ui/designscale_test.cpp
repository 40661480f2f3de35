/*
 * Checks the arithmetic that fits a form designed at 120 pixels per inch to another resolution.
 * The resolution gives a font size, the line height of that font against the design font's gives a
 * text height where 16 means unscaled, and ScaleRect multiplies coordinates by that height over
 * 16. ApplyDesignResolution joins these steps; its test works out the expected geometry with the
 * same functions, so the exact numbers are pinned by the smaller tests.
 */
#include "ui/designscale.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QRect>
#include <QWidget>

namespace {

struct MulDivCase {
    const char* name;
    // The expected result is a * b / c rounded, or -1 when c is 0.
    int a, b, c, result;
};

class MulDivTest : public testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivTest, RoundsToNearestWithHalvesAwayFromZero)
{
    const MulDivCase& p = GetParam();
    EXPECT_EQ(ui::MulDiv(p.a, p.b, p.c), p.result);
}

// Halves move away from zero: 1 * 1 / 2 gives 1, and 3 * 1 / -2, which is -1.5, gives -2. The
// product 2147483647 * 2 does not fit in 32 bits, so it must be formed in a wider type before the
// division by 4.
INSTANTIATE_TEST_SUITE_P(
    Values, MulDivTest,
    testing::Values(MulDivCase{"Exact", 32, 12, 16, 24}, MulDivCase{"RoundsDown", 10, 12, 16, 8},
                    MulDivCase{"RoundsUp", 5, 12, 16, 4}, MulDivCase{"HalfUp", 1, 1, 2, 1},
                    MulDivCase{"NegativeHalfAway", -1, 1, 2, -1}, MulDivCase{"NegativeDivisor", 3, 1, -2, -2},
                    MulDivCase{"NoOverflowInProduct", 2147483647, 2, 4, 1073741824},
                    MulDivCase{"ZeroDivisor", 5, 5, 0, -1}),
    [](const testing::TestParamInfo<MulDivCase>& info) { return info.param.name; });

struct FontCase {
    const char* name;
    int pixelsPerInch;
    int pixelSize;
};

class ScaledFontTest : public testing::TestWithParam<FontCase> {};

TEST_P(ScaledFontTest, FollowsTheResolution)
{
    const QFont font = ui::ScaledFont(GetParam().pixelsPerInch);
    EXPECT_EQ(font.pixelSize(), GetParam().pixelSize);
    EXPECT_EQ(font.family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(font.weight(), QFont::Normal);
    EXPECT_FALSE(font.italic());
}

// The design size of 14 pixels scales with the resolution: 14 * 96 / 120 = 11.2 gives 11, and 14 *
// 144 / 120 = 16.8 gives 17.
INSTANTIATE_TEST_SUITE_P(Resolutions, ScaledFontTest,
                         testing::Values(FontCase{"Design", 120, 14}, FontCase{"Common", 96, 11},
                                         FontCase{"Large", 144, 17}, FontCase{"Double", 240, 28}),
                         [](const testing::TestParamInfo<FontCase>& info) { return info.param.name; });

TEST(TextHeightTest, DesignFontMeasuresSixteen)
{
    EXPECT_EQ(ui::TextHeight(ui::DesignFont()), 16);
    EXPECT_EQ(ui::TextHeight(ui::ScaledFont(120)), 16);
}

TEST(TextHeightTest, GrowsWithTheResolution)
{
    EXPECT_LT(ui::TextHeight(ui::ScaledFont(96)), 16);
    EXPECT_GT(ui::TextHeight(ui::ScaledFont(144)), 16);
}

// The text height is defined by the metrics of the scaled and the design
// font as the font database matches them; however it is worked out, it must
// come out the same.
TEST(TextHeightTest, EqualsTheRatioOfTheMatchedFontsLineHeights)
{
    const int designHeight = QFontMetrics(ui::DesignFont()).height();
    for (const int ppi : {48, 72, 96, 110, 120, 132, 144, 168, 192, 240, 288}) {
        const QFont scaled = ui::ScaledFont(ppi);
        EXPECT_EQ(ui::TextHeight(scaled), ui::MulDiv(QFontMetrics(scaled).height(), 16, designHeight))
            << ppi << " ppi";
    }
}

TEST(TextHeightTest, MeasuresOtherFontsAgainstTheDesignFont)
{
    // Neither font comes straight from ScaledFont, so a height worked out from the resolution
    // alone would not do for them.
    QFont bold = ui::ScaledFont(96);
    bold.setBold(true);
    QFont other(QStringLiteral("DejaVu Serif"));
    other.setPixelSize(20);
    const int designHeight = QFontMetrics(ui::DesignFont()).height();
    for (const QFont& font : {bold, other}) {
        EXPECT_EQ(ui::TextHeight(font), ui::MulDiv(QFontMetrics(font).height(), 16, designHeight))
            << font.toString().toStdString();
    }
}

TEST(ScaleRectTest, ScalesPositionAndSize)
{
    // With a text height of 12 each number is taken times 12 / 16: 78 becomes 58.5 and rounds to
    // 59, 267 becomes 200.25 and rounds to 200.
    EXPECT_EQ(ui::ScaleRect(QRect(148, 78, 237, 267), 12), QRect(111, 59, 178, 200));
    EXPECT_EQ(ui::ScaleRect(QRect(10, 20, 92, 30), 16), QRect(10, 20, 92, 30));
}

class ApplyDesignResolutionTest : public testing::TestWithParam<int> {};

TEST_P(ApplyDesignResolutionTest, ScalesTheControlsByTheTextHeight)
{
    const int ppi = GetParam();
    QWidget form;
    auto* client = new QWidget(&form);
    auto* control = new QLabel(client);
    auto* nested = new QLabel(control);
    const QRect designed(20, 362, 197, 47);
    control->setGeometry(designed);
    nested->setGeometry(1, 2, 3, 4);
    form.resize(721, 484);

    ui::ApplyDesignResolution(form, *client, ppi);

    const int textHeight = ui::TextHeight(ui::ScaledFont(ppi));
    EXPECT_EQ(form.font().pixelSize(), ui::ScaledFont(ppi).pixelSize());
    EXPECT_EQ(control->geometry(), ui::ScaleRect(designed, textHeight));
    EXPECT_EQ(nested->geometry(), QRect(1, 2, 3, 4)) << "only the controls themselves move";
    // The form keeps its size; only its font and the client's direct children change.
    EXPECT_EQ(form.size(), QSize(721, 484));
    // At 120 the text height is 16 and the rectangle comes back as designed. Elsewhere it has to
    // differ, or the comparison above could hold with nothing scaled.
    if (ppi == 120) {
        EXPECT_EQ(control->geometry(), designed);
    } else {
        EXPECT_NE(control->geometry(), designed);
    }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ApplyDesignResolutionTest, testing::Values(96, 120, 144));

}  // namespace
