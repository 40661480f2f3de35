/*
 * Keeps the rows in parallel arrays in which Count_ marks how many slots hold values: Add fills
 * the next slot, and CopyOut reads only the slots below Count_.
 */
#include "table/tfunction.h"

#include "rtl/base/stringlist.h"
#include "table/rowtext.h"

namespace {

// A column of `size` values, left uninitialised: rows are written before read.
std::unique_ptr<std::int32_t[]> NewColumn(std::int32_t size)
{
    // Add and CopyOut never index a null column: with a capacity of 0 or less, Add returns before
    // storing and Count_ stays 0.
    if (size <= 0) return nullptr;
    return std::make_unique_for_overwrite<std::int32_t[]>(static_cast<std::size_t>(size));
}

}  // namespace

tfunction::tfunction(std::int32_t capacity)
    : Capacity_(capacity), Count_(0)
{
    X = NewColumn(capacity);
    Y = NewColumn(capacity);
    R = NewColumn(capacity);
    CopyX = NewColumn(capacity);
    CopyY = NewColumn(capacity);
    CopyR = NewColumn(capacity);
}

void tfunction::Add(std::int32_t x, std::int32_t y, std::int32_t r) noexcept
{
    if (Count_ >= Capacity_) return;
    ++Count_;
    X[Count_ - 1] = x;
    Y[Count_ - 1] = y;
    R[Count_ - 1] = r;
}

void tfunction::CopyOut(rtl::StringList& list)
{
    for (std::int32_t i = 0; i < Count_; ++i) {
        CopyX[i] = X[i];
        CopyY[i] = Y[i];
        CopyR[i] = R[i];
        list.Add(RowText(CopyX[i], CopyY[i], CopyR[i]));
    }
}
