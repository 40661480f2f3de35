#pragma once

// The table of integer triples (X, Y, R) with a capacity fixed at creation.
// Rows are appended one at a time and read back by 1-based row number; they
// never change once appended. CopyOut hands the rows over to a list of texts,
// copying them into a second set of columns on the way.

#include <cstdint>
#include <memory>

namespace rtl {
class StringList;
}

// Every table the program makes has room for this many rows.
inline constexpr std::int32_t kTableCapacity = 100;

class tfunction {
public:
    // A table with room for `capacity` rows; 0 or less gives a table that
    // accepts no rows. Throws std::bad_alloc when storage cannot be had.
    explicit tfunction(std::int32_t capacity);

    tfunction(const tfunction&) = delete;
    tfunction& operator=(const tfunction&) = delete;

    std::int32_t Capacity() const noexcept { return Capacity_; }
    std::int32_t Count() const noexcept { return Count_; }

    // Appends the row (x, y, r); a full table ignores it without a word.
    void Add(std::int32_t x, std::int32_t y, std::int32_t r) noexcept;

    // Values of row i, for 1 <= i <= Count(); no range check.
    std::int32_t GetX(std::int32_t i) const noexcept { return X[i - 1]; }
    std::int32_t GetY(std::int32_t i) const noexcept { return Y[i - 1]; }
    std::int32_t GetR(std::int32_t i) const noexcept { return R[i - 1]; }

    // Copies every row, in order, into the copy columns and appends its row
    // text to `list`. When the list refuses an item, its EStringListError
    // leaves here: earlier rows are copied and listed, that row is copied
    // only, later rows are untouched.
    void CopyOut(rtl::StringList& list);

    // Values of row i in the copy columns, meaningful after CopyOut.
    std::int32_t GetCopyX(std::int32_t i) const noexcept { return CopyX[i - 1]; }
    std::int32_t GetCopyY(std::int32_t i) const noexcept { return CopyY[i - 1]; }
    std::int32_t GetCopyR(std::int32_t i) const noexcept { return CopyR[i - 1]; }

private:
    using Column = std::unique_ptr<std::int32_t[]>;

    std::int32_t Capacity_;
    std::int32_t Count_;
    Column CopyX;
    Column CopyY;
    Column CopyR;
    Column X;
    Column Y;
    Column R;
};
