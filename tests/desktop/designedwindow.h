#pragma once

// The program's window as the design rule draws it, for the tests that read
// it from outside: its outer rectangle and title, where its controls lie at
// a resolution, and what its pictures show.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFontMetrics>
#include <QImage>
#include <QMenuBar>
#include <QRect>
#include <QString>

#include "ui/designscale.h"

namespace testing_x::designed {

inline const QRect kOuter(312, 148, 721, 484);
inline const QByteArray kTitle = QByteArrayLiteral("Вирмета");
inline const QRect kEdit1(30, 69, 89, 24);
inline const QRect kListBox1(148, 78, 237, 267);
inline const QRect kButton4(20, 258, 90, 31);

// The program under test: the one built with the tests, unless
// VIRMETA_TEST_PROGRAM names another build to try the same cases on.
inline QString Program()
{
    const QString other = qEnvironmentVariable("VIRMETA_TEST_PROGRAM");
    return other.isEmpty() ? QStringLiteral(VIRMETA_EXECUTABLE) : other;
}

inline std::string Describe(const QRect& rect)
{
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " + std::to_string(rect.width()) + "x" +
           std::to_string(rect.height());
}

// The height of the menu bar in the window's font at `ppi`: where the
// controls' area starts.
inline int MenuBarHeight(int ppi)
{
    QMenuBar bar;
    bar.setFont(ui::ScaledFont(ppi));
    bar.addMenu(QStringLiteral("Файл"));
    return bar.sizeHint().height();
}

// Where the design rule puts control `designed` on a screen of `ppi`, in the
// window's own coordinates.
inline QRect OnScreen(const QRect& designed, int ppi)
{
    return ui::ScaleRect(designed, ui::TextHeight(ui::ScaledFont(ppi))).translated(0, MenuBarHeight(ppi));
}

// Whether ListBox1's white inside shows where the design rule puts it: the
// white stretch across its middle starts and ends within its frame.
inline testing::AssertionResult ListBox1AsDesigned(const QImage& image, int ppi)
{
    const QRect list = OnScreen(kListBox1, ppi);
    const int y = list.center().y();
    const int x = std::min(list.center().x(), image.width() - 1);
    if (image.isNull() || y >= image.height()) {
        return testing::AssertionFailure() << "no picture of the window";
    }
    const auto white = [&image, y](int at) { return image.pixel(at, y) == 0xffffffffu; };
    if (!white(x)) {
        return testing::AssertionFailure() << "no white list inside at " << x << "," << y;
    }
    int left = x;
    int right = x;
    while (left > 0 && white(left - 1)) {
        --left;
    }
    while (right + 1 < image.width() && white(right + 1)) {
        ++right;
    }
    const int expectedRight = std::min(list.right(), image.width() - 1);
    constexpr int kFrame = 3;
    if (left < list.left() || left > list.left() + kFrame || right > expectedRight || right < expectedRight - kFrame) {
        return testing::AssertionFailure() << "ListBox1 shows from x " << left << " to " << right << ", designed "
                                           << list.left() << " to " << list.right();
    }
    return testing::AssertionSuccess();
}

// The picture of ListBox1's first row.
inline QImage FirstRow(const QImage& image, int ppi)
{
    const QRect list = OnScreen(kListBox1, ppi);
    const int rowHeight = QFontMetrics(ui::ScaledFont(ppi)).height();
    return image.copy(QRect(list.left() + 3, list.top() + 3, list.width() - 6, rowHeight));
}

// Whether `picture` shows dark text anywhere.
inline bool HasText(const QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qGray(picture.pixel(x, y)) < 96) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace testing_x::designed
