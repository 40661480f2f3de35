/*
 * Exercises ui::TListBox both as an rtl::StringList that takes UTF-8 text and as a Qt list widget
 * that is shown, scrolled, focused and read by accessibility clients. Tests of item texts, order
 * and the item limit need no visible window. Tests of row height, scroll bars and the focus frame
 * show the list first, because those depend on layout or painting. The shared fixture puts two
 * lists in one window, so that the focus can move away from the list under test and back.
 */
#include "ui/listbox.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include "rtl/base/exception.h"
#include "tests/support/listitems.h"
#include "ui/designscale.h"

namespace {

using testing_lists::Items;

TEST(ListBoxTest, AppendsUtf8TextsInOrder)
{
    ui::TListBox list;
    // Adding through the base reference checks that the list box serves code that knows just the
    // StringList interface.
    rtl::StringList& strings = list;
    strings.Add("5 - 6 - 7");
    strings.Add("Таблица №1");
    strings.Add("-2147483648 - 0 - 2147483647");
    EXPECT_EQ(Items(list), QStringList({QStringLiteral("5 - 6 - 7"), QStringLiteral("Таблица №1"),
                                        QStringLiteral("-2147483648 - 0 - 2147483647")}));
}

TEST(ListBoxTest, IsAPlainUnsortedSingleSelectionList)
{
    ui::TListBox list;
    list.Add("b");
    list.Add("a");
    EXPECT_FALSE(list.isSortingEnabled());
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(Items(list), QStringList({QStringLiteral("b"), QStringLiteral("a")}));
}

TEST(ListBoxTest, RefusesAnItemBeyondItsLimitAndStaysUnchanged)
{
    ui::TListBox list;
    list.SetItemLimit(2);
    list.Add("1");
    list.Add("2");
    try {
        list.Add("3");
        FAIL() << "the third item was accepted";
    } catch (const rtl::EStringListError& e) {
        EXPECT_EQ(e.Message(), "Unable to insert a line");
    }
    EXPECT_EQ(Items(list), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
}

TEST(ListBoxTest, ClearRemovesAllItemsAndMakesRoomAgain)
{
    ui::TListBox list;
    list.SetItemLimit(1);
    list.Add("1");
    list.Clear();
    EXPECT_EQ(list.count(), 0);
    // The limit of 1 applies to the rows present, not to all ever added: after Clear the next Add
    // succeeds.
    list.Add("2");
    EXPECT_EQ(Items(list), QStringList({QStringLiteral("2")}));
}

class ListBoxFontTest : public testing::TestWithParam<int> {};

TEST_P(ListBoxFontTest, ItemsAreOneLineOfTheFontHigh)
{
    const QFont font = ui::ScaledFont(GetParam());
    ui::TListBox list;
    list.setFont(font);
    list.resize(237, 267);
    for (const char* text : {"1 - 2 - 3", "4 - 5 - 6", "7 - 8 - 9"}) {
        list.Add(text);
    }
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const int line = QFontMetrics(font).height();
    EXPECT_EQ(list.visualItemRect(list.item(0)).height(), line);
    // Two rows down must be exactly two lines, 32 pixels at a 16-pixel line, so spacing between
    // rows would fail here even if each row's height is right.
    EXPECT_EQ(list.visualItemRect(list.item(2)).top() - list.visualItemRect(list.item(0)).top(), 2 * line);
    if (GetParam() == ui::kDesignPixelsPerInch) {
        EXPECT_EQ(line, 16) << "the design font's line";
    }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ListBoxFontTest, testing::Values(96, 120, 144, 192));

// A list as large as the window's lists, in the design font.
class ListBoxShownTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 300);
        list = new ui::TListBox(&window);
        other = new ui::TListBox(&window);
        list->setFont(ui::DesignFont());
        list->setGeometry(0, 0, 237, 267);
        other->setGeometry(240, 0, 50, 50);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void Fill(int rows, const char* text)
    {
        for (int i = 0; i < rows; ++i) {
            list->Add(text);
        }
        // Item views lay out their rows lazily; running the events brings the scroll bars'
        // visibility up to date before a test reads it.
        QApplication::processEvents();
    }

    // The last row is whole between the list's top and bottom edges.
    bool LastItemInView() const
    {
        const QRect row = list->visualItemRect(list->item(list->count() - 1));
        // QRect::bottom() is the last pixel inside, hence the strict comparison: a 16-pixel row at
        // top 251 ends at 266 and is whole in a viewport 267 high. The list needs at least one
        // row.
        return row.top() >= 0 && row.bottom() < list->viewport()->height();
    }

    QWidget window;
    ui::TListBox* list = nullptr;
    ui::TListBox* other = nullptr;
};

TEST_F(ListBoxShownTest, SixteenRowsFitAndTheSeventeenthBringsTheVerticalBar)
{
    // At a 16-pixel line, 16 rows take 256 of the list's 267 pixels and 17 rows would take 272, so
    // the next row needs the bar.
    Fill(16, "1 - 2 - 3");
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    Fill(1, "1 - 2 - 3");
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
}

TEST_F(ListBoxShownTest, WideRowsBringNoHorizontalBar)
{
    Fill(20, "-2147483648 - -2147483648 - -2147483648");
    // Makes sure the text really is wider than the viewport, or the absent horizontal bar would
    // prove nothing.
    ASSERT_GT(QFontMetrics(list->font()).horizontalAdvance(list->item(0)->text()), list->viewport()->width());
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    list->scrollToBottom();
    EXPECT_TRUE(LastItemInView()) << "the bottom row is hidden";
    EXPECT_EQ(list->item(19)->text(), QStringLiteral("-2147483648 - -2147483648 - -2147483648"));
}

TEST_F(ListBoxShownTest, AnEmptyListShowsTheFocus)
{
    other->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([this] { return other->hasFocus(); }));
    // The focus is moved to the other list first, so that this picture is a true unfocused
    // baseline; it is compared again at the end.
    const QImage without = list->grab().toImage();
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    const QImage with = list->grab().toImage();
    EXPECT_NE(with, without) << "nothing shows that the empty list has the focus";

    other->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([this] { return other->hasFocus(); }));
    EXPECT_EQ(list->grab().toImage(), without) << "the focus frame stayed after the focus left";
}

TEST_F(ListBoxShownTest, ScreenReadersSeeItsRowsFocusedOnlyWhileTheListHasTheFocus)
{
    list->Add("1 - 2 - 3");
    list->Add("4 - 5 - 6");
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->role(), QAccessible::List);
    ASSERT_EQ(view->childCount(), 2);
    QAccessibleInterface* rows[] = {view->child(0), view->child(1)};
    for (int row = 0; row < 2; ++row) {
        ASSERT_NE(rows[row], nullptr);
        EXPECT_EQ(rows[row]->role(), QAccessible::ListItem);
        EXPECT_EQ(rows[row]->text(QAccessible::Name), list->item(row)->text());
        EXPECT_EQ(rows[row]->parent(), view);
        EXPECT_EQ(view->indexOfChild(rows[row]), row);
    }
    // Reads the live state at each call, so one set of row interfaces serves before, during and
    // after the focus change.
    const auto focused = [&] {
        QList<int> which;
        for (int row = 0; row < 2; ++row) {
            if (rows[row]->state().focused) {
                which.append(row);
            }
        }
        return which;
    };

    list->setFocus(Qt::TabFocusReason);
    list->setCurrentRow(1);
    EXPECT_EQ(focused(), QList<int>({1}));
    EXPECT_EQ(view->focusChild(), rows[1]);
    EXPECT_TRUE(rows[1]->state().selected);

    other->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([this] { return other->hasFocus(); }));
    EXPECT_EQ(focused(), QList<int>()) << "a row of a list without the focus is focused";
    EXPECT_EQ(view->focusChild(), nullptr);
    EXPECT_EQ(list->currentRow(), 1) << "the user's place in the list was lost";
    EXPECT_TRUE(rows[1]->state().selected);

    list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(focused(), QList<int>({1}));
}

TEST_F(ListBoxShownTest, ClearedRowsAreGoneForScreenReadersToo)
{
    Fill(3, "1 - 2 - 3");
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(view, nullptr);
    // Keeps the id instead of the row's pointer: after Clear the id can be looked up without
    // touching a deleted object.
    const QAccessible::Id first = QAccessible::uniqueId(view->child(0));
    list->Clear();
    EXPECT_EQ(view->childCount(), 0);
    EXPECT_EQ(view->child(0), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(first), nullptr) << "a row's object outlived the row";
    list->Add("4 - 5 - 6");
    ASSERT_EQ(view->childCount(), 1);
    EXPECT_EQ(view->child(0)->text(QAccessible::Name), QStringLiteral("4 - 5 - 6"));
}

TEST(ListBoxTest, TheLabelWhoseBuddyItIsLabelsIt)
{
    QWidget window;
    auto* heading = new QLabel(QStringLiteral("Таблица №1"), &window);
    auto* list = new ui::TListBox(&window);
    heading->setBuddy(list);
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(view, nullptr);
    // Each relation is a pair of interface and relation flag; asking for Label returns the objects
    // that label this one, here the QLabel through its buddy link.
    const auto labels = view->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first->object(), heading);
}

}  // namespace
