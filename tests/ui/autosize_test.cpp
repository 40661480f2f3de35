/*
 * Checks that ui::AutoSize brings a label set far too small for its caption to at least the
 * caption's width and line height, leaving its position alone.
 */
#include "ui/autosize.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>

namespace {

TEST(AutoSizeTest, FitsTheWholeCaptionAndKeepsThePosition)
{
    QLabel label(QStringLiteral("Таблица №2"));
    QFont font = label.font();
    font.setPixelSize(20);
    label.setFont(font);
    label.setGeometry(473, 10, 20, 5);

    ui::AutoSize(label);

    EXPECT_EQ(label.pos(), QPoint(473, 10));
    EXPECT_GE(label.width(), QFontMetrics(font).horizontalAdvance(label.text()));
    EXPECT_GE(label.height(), QFontMetrics(font).height());
}

}  // namespace
