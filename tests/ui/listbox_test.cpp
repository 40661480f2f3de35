#include "ui/listbox.h"

#include <gtest/gtest.h>

#include "rtl/exception.h"
#include "tests/ui/listitems.h"

namespace {

using testing_lists::Items;

TEST(ListBoxTest, AppendsUtf8TextsInOrder)
{
    ui::TListBox list;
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
    list.Add("2");
    EXPECT_EQ(Items(list), QStringList({QStringLiteral("2")}));
}

}  // namespace
