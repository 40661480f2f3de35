/*
 * Checks ui::BusyCursor as a scope guard over Qt's application-wide stack of override cursors:
 * making one pushes a cursor, and leaving its scope, even by an exception, pops it. The tests
 * share that stack, so a cursor left behind could fail a later null check.
 */
#include "ui/busycursor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>

namespace {

TEST(BusyCursorTest, ShowsTheWaitCursorWhileAliveAndRestoresAfter)
{
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        const ui::BusyCursor busy;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(BusyCursorTest, NestedShowsTheInnermostThenTheOuterAgain)
{
    const ui::BusyCursor busy;
    {
        // A shape unlike the outer one shows which cursor is on top.
        const ui::BusyCursor pointer(Qt::BusyCursor);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    }
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

TEST(BusyCursorTest, RestoresWhenLeftByAnException)
{
    try {
        const ui::BusyCursor busy;
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
