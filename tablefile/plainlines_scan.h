#pragma once

// The scan behind the plain line skippers, shared by the SSE2 and AVX2
// files. Each file includes it once and hands it a classifier compiled for
// its own instruction set; everything here has internal linkage, so code
// built for AVX2 never stands in for the SSE2 copy.
//
// The bytes are taken 64 at a time. The classifier turns a chunk into bit
// masks (bit i for byte i); from there everything is 64-bit arithmetic that
// carries a few bits from one chunk into the next:
//  - a byte no plain number has, a sign that does not begin a token or has
//    no digit after it, eleven digits in a row, ten digits above the limit,
//    and 0x1A are marked bad where they stand;
//  - a line with fewer than three tokens is marked bad at its LF. For every
//    LF the first, second and third token starts after it are found by
//    rippling a carry through the bits that are not starts; a line that
//    holds no "third start" is short. Ripples from different lines never
//    meet before the first short line, and nothing after it is used.
// The run ends at the last LF before the first bad bit.

#include <bit>
#include <cstdint>
#include <cstring>

namespace tablefile::plainlines {
namespace {

constexpr std::size_t kChunk = 64;

struct ChunkMasks {
    std::uint64_t token;    // bytes above 0x20
    std::uint64_t digit;    // 0-9
    std::uint64_t odd;      // token bytes that are neither digits nor signs, and 0x1A
    std::uint64_t lineEnd;  // LF
};

// `x` moved up by `k` bits, with the top `k` bits of the previous chunk's
// `x` below it.
template <int k>
std::uint64_t ShiftIn(std::uint64_t x, std::uint64_t previous) noexcept
{
    return x << k | previous >> (64 - k);
}

// For each bit of `from` (and, on the first chunk, for the line end just
// before the run), the first bit of `targets` above it: a carry put just
// above each `from` bit runs through the non-targets and stops on the
// target, which it sets.
class FirstAfter final {
public:
    explicit FirstAfter(bool fromBeforeStart) noexcept : shiftedOut_(fromBeforeStart) {}

    std::uint64_t operator()(std::uint64_t from, std::uint64_t targets) noexcept
    {
        const std::uint64_t seeds = from << 1 | static_cast<std::uint64_t>(shiftedOut_);
        shiftedOut_ = (from >> 63) != 0;
        std::uint64_t sum;
        const bool overflowA = __builtin_add_overflow(~targets, seeds, &sum);
        const bool overflowB = __builtin_add_overflow(sum, static_cast<std::uint64_t>(carry_), &sum);
        carry_ = overflowA || overflowB;
        return targets & sum;
    }

private:
    bool shiftedOut_;
    bool carry_ = false;
};

// True when the ten digits at `digits` exceed 2147483647, or 2147483648 for
// a negative number. Equal lengths compare like their texts.
bool TenDigitsOutOfRange(const unsigned char* digits, bool negative) noexcept
{
    static_assert(std::endian::native == std::endian::little);
    constexpr std::uint64_t kHead = 0x3231343734383336u;  // "21474836", first byte highest
    std::uint64_t head;
    std::memcpy(&head, digits, sizeof head);
    head = __builtin_bswap64(head);
    const unsigned tail = static_cast<unsigned>(digits[8]) << 8 | digits[9];
    const unsigned limit = (static_cast<unsigned>('4') << 8 | '7') + negative;
    return head > kHead || (head == kHead && tail > limit);
}

// The skipper's body; `Classify` has `static ChunkMasks Of(const unsigned
// char* chunk) noexcept` for 64 readable bytes.
template <class Classify>
[[gnu::always_inline]] inline const unsigned char* SkipPlainLines(const unsigned char* const start) noexcept
{
    const unsigned char* passed = start;  // after the last LF known to end a plain line
    // Bits carried over from the previous chunk; the run begins after a line end.
    std::uint64_t previousToken = 0, previousDigit = 0, previousRun2 = 0, previousRun4 = 0,
                  previousSignStart = 0;
    FirstAfter firstStart(true), secondStart(false), thirdStart(false), nextEvent(true);

    for (const unsigned char* chunk = start;; chunk += kChunk) {
        const ChunkMasks m = Classify::Of(chunk);

        // Tokens and the bytes in them.
        const std::uint64_t starts = m.token & ~ShiftIn<1>(m.token, previousToken);
        const std::uint64_t signs = m.token & ~m.digit & ~m.odd;
        const std::uint64_t signStarts = signs & starts;
        std::uint64_t bad = m.odd | (signs & ~starts) | (~m.digit & ShiftIn<1>(signStarts, previousSignStart));

        // Runs of digits: runK has bit i when bytes i-K+1 to i are all digits.
        const std::uint64_t run2 = m.digit & ShiftIn<1>(m.digit, previousDigit);
        const std::uint64_t run4 = run2 & ShiftIn<2>(run2, previousRun2);
        const std::uint64_t run8 = run4 & ShiftIn<4>(run4, previousRun4);
        const std::uint64_t run10 = run8 & ShiftIn<8>(run2, previousRun2);
        const std::uint64_t run11 = run10 & ShiftIn<10>(m.digit, previousDigit);
        bad |= run11;
        for (std::uint64_t ten = run10 & ~run11; ten != 0; ten &= ten - 1) {
            const int last = std::countr_zero(ten);
            const unsigned char* const digits = chunk + last - 9;
            const bool negative = digits != start && digits[-1] == '-';
            if (TenDigitsOutOfRange(digits, negative)) bad |= std::uint64_t{1} << last;
        }

        // Lines with fewer than three tokens: the first event after their
        // LF (or after the start) is the next LF, not a third start.
        const std::uint64_t first = firstStart(m.lineEnd, starts);
        const std::uint64_t second = secondStart(first, starts);
        const std::uint64_t third = thirdStart(second, starts);
        bad |= m.lineEnd & nextEvent(m.lineEnd, third | m.lineEnd);

        if (bad != 0) {
            const std::uint64_t endsBefore = m.lineEnd & ((bad & (0 - bad)) - 1);
            return endsBefore != 0 ? chunk + kChunk - std::countl_zero(endsBefore) : passed;
        }
        if (m.lineEnd != 0) passed = chunk + kChunk - std::countl_zero(m.lineEnd);

        previousToken = m.token;
        previousDigit = m.digit;
        previousRun2 = run2;
        previousRun4 = run4;
        previousSignStart = signStarts;
    }
}

}  // namespace
}  // namespace tablefile::plainlines
