/*
 * Checks the table by adding rows, reading them back by one-based number and listing them through
 * CopyOut, which hands one text per row to a string list. The recording list keeps those texts in
 * memory and can throw at a chosen item, so a listing that breaks off halfway can be examined too.
 * A last test checks the row text by itself.
 */
#include "table/tfunction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtl/base/exception.h"
#include "rtl/base/stringlist.h"
#include "table/rowtext.h"

namespace {

// Written as a subtraction because 2147483648 does not fit in an int, so its negation would have a
// wider type.
constexpr std::int32_t kMin = -2147483647 - 1;
constexpr std::int32_t kMax = 2147483647;

// Records the appended texts; refuses the item at `refuseAt` (0-based).
class RecordingList final : public rtl::StringList {
public:
    // The default of -1 equals no item count, so such a list refuses nothing.
    explicit RecordingList(int refuseAt = -1) : refuseAt_(refuseAt) {}

    void Add(const std::string& text) override
    {
        // The count before the append is the 0-based index of the arriving item. With refuseAt 1
        // the first text is kept and the second throws before it is stored.
        if (static_cast<int>(items.size()) == refuseAt_)
            throw rtl::EStringListError("Unable to insert a line");
        items.push_back(text);
    }

    std::vector<std::string> items;

private:
    int refuseAt_;
};

TEST(Table, NewTableIsEmptyAndListsNothing)
{
    tfunction table(100);
    EXPECT_EQ(table.Capacity(), 100);
    EXPECT_EQ(table.Count(), 0);
    RecordingList list;
    table.CopyOut(list);
    EXPECT_TRUE(list.items.empty());
}

TEST(Table, RowsReadBackByOneBasedNumberInOrder)
{
    tfunction table(100);
    table.Add(1, 2, 3);
    table.Add(kMin, 0, kMax);
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table.GetX(1), 1);
    EXPECT_EQ(table.GetY(1), 2);
    EXPECT_EQ(table.GetR(1), 3);
    EXPECT_EQ(table.GetX(2), kMin);
    EXPECT_EQ(table.GetY(2), 0);
    EXPECT_EQ(table.GetR(2), kMax);
}

TEST(Table, FullTableDropsFurtherRowsSilently)
{
    tfunction table(100);
    for (std::int32_t i = 1; i <= 100; ++i) table.Add(i, -i, i * 2);
    // Row 101 of 100. No kept row holds 999, so an overwritten row would show in the loop below.
    table.Add(999, 999, 999);
    ASSERT_EQ(table.Count(), 100);
    for (std::int32_t i = 1; i <= 100; ++i) {
        EXPECT_EQ(table.GetX(i), i);
        EXPECT_EQ(table.GetY(i), -i);
        EXPECT_EQ(table.GetR(i), i * 2);
    }
}

TEST(Table, CapacityOfZeroOrLessAcceptsNoRows)
{
    for (std::int32_t capacity : {0, -1, kMin}) {
        tfunction table(capacity);
        table.Add(1, 2, 3);
        EXPECT_EQ(table.Count(), 0) << capacity;
    }
}

TEST(Table, CopyOutListsRowTextsAndFillsCopyColumns)
{
    tfunction table(100);
    table.Add(kMin, 0, kMax);
    table.Add(5, 6, 7);
    RecordingList list;
    table.CopyOut(list);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(list.items, (std::vector<std::string>{"-2147483648 - 0 - 2147483647", "5 - 6 - 7"}));
    for (std::int32_t i = 1; i <= table.Count(); ++i) {
        EXPECT_EQ(table.GetCopyX(i), table.GetX(i));
        EXPECT_EQ(table.GetCopyY(i), table.GetY(i));
        EXPECT_EQ(table.GetCopyR(i), table.GetR(i));
    }
    EXPECT_EQ(table.Count(), 2);
}

TEST(Table, CopyOutTwiceAppendsTwiceInRowOrder)
{
    tfunction table(100);
    table.Add(1, 1, 1);
    table.Add(2, 2, 2);
    RecordingList list;
    table.CopyOut(list);
    table.CopyOut(list);
    EXPECT_EQ(list.items,
              (std::vector<std::string>{"1 - 1 - 1", "2 - 2 - 2", "1 - 1 - 1", "2 - 2 - 2"}));
}

TEST(Table, RefusedItemStopsCopyOutAtThatRow)
{
    tfunction table(100);
    table.Add(1, 10, 100);
    table.Add(2, 20, 200);
    table.Add(3, 30, 300);
    // Index 1 is the second item, so the listing breaks at row 2 of 3.
    RecordingList list(/*refuseAt=*/1);
    EXPECT_THROW(table.CopyOut(list), rtl::EStringListError);
    EXPECT_EQ(list.items, std::vector<std::string>{"1 - 10 - 100"});
    // The refused row was copied; the working rows are untouched.
    EXPECT_EQ(table.GetCopyX(2), 2);
    EXPECT_EQ(table.GetCopyR(2), 200);
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table.GetX(3), 3);
}

TEST(RowText, JoinsDecimalTextsWithSpacedHyphens)
{
    // A negative value keeps its own minus sign directly after the separator.
    EXPECT_EQ(RowText(31, -7, 0), "31 - -7 - 0");
    EXPECT_EQ(RowText(kMin, kMin, kMin), "-2147483648 - -2147483648 - -2147483648");
}

}  // namespace
