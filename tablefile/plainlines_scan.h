#pragma once

// The scan behind the plain line skippers, shared by the SSE2 and AVX2
// files. Each file includes it once and hands it a classifier compiled for
// its own instruction set; everything here has internal linkage, so code
// built for AVX2 never stands in for the SSE2 copy.
//
// The bytes are taken 64 at a time. The classifier turns a chunk into bit
// masks (bit i for byte i) and says whether any byte of it is one that no
// plain line has; from there everything is 64-bit arithmetic that carries a
// few bits from one chunk into the next, with no branch that depends on the
// bytes in the common case:
//  - a sign that does not begin a token or has no digit after it is marked
//    bad on the byte after it; ten digits in a row (the rare eleventh digit
//    and ten digits above the limit are told apart by a scalar look at the
//    ten digits) are checked where they end;
//  - a line with fewer than three tokens is marked bad at its LF. Token
//    starts and LFs are the events; the first, second and third events after
//    every LF are found by rippling a carry from just after it through the
//    bits that are not events. A line is short when one of those is its own
//    ending LF. Ripples never meet, since an event lies between any two
//    seeds, and what a short line sets off lies after it.
// Every mark at a byte depends only on that byte and the ones before it, so
// the first bad byte is found right even though the masks of the bytes past
// it mean nothing. The run ends at the last LF before it.

#include <bit>
#include <cstdint>
#include <cstring>

#include <string.h>  // memrchr

namespace tablefile::plainlines {
namespace {

constexpr std::size_t kChunk = 64;

struct ChunkMasks {
    std::uint64_t token;    // bytes 0x21-0x7F: blanks and the odd bytes above 0x7F are not counted
    std::uint64_t digit;    // 0-9
    std::uint64_t lineEnd;  // LF
    std::uint64_t aboveOne; // bytes '2'-0x7F: a ten-digit number that begins with one may be too large
    bool odd;               // some byte is neither blank, digit nor sign (0x1A, 0x7F and up included)
};

// The one-bit carry of `x` into the next chunk, as bit 0.
constexpr std::uint64_t TopBit(std::uint64_t x) noexcept
{
    return x >> 63;
}

// The bits of `x` moved up by `k`, with the top `k` bits of the previous
// chunk's `x` below them.
template <int k>
std::uint64_t ShiftIn(std::uint64_t x, std::uint64_t previous) noexcept
{
    return x << k | previous >> (64 - k);
}

// One ripple stage across chunks: for each seed bit, the first event at or
// above it. A seed whose ripple runs off the top of a chunk, or that is
// shifted out of it, seeds the next chunk's bit 0.
class Ripple final {
public:
    explicit Ripple(std::uint64_t seedAtStart) noexcept : carry_(seedAtStart) {}

    // `seeds` has bit 0 clear; `notEvents` is ~events.
    std::uint64_t operator()(std::uint64_t seeds, std::uint64_t events, std::uint64_t notEvents) noexcept
    {
        std::uint64_t sum;
        const bool ranOff = __builtin_add_overflow(notEvents, seeds | carry_, &sum);
        carry_ = static_cast<std::uint64_t>(ranOff);
        return events & sum;
    }

    // The seed shifted out of the top of this chunk.
    void AddShiftedOut(std::uint64_t seeds) noexcept { carry_ |= TopBit(seeds); }

private:
    std::uint64_t carry_;
};

// True when ten digits at `digits` that follow `before` (nullptr: nothing)
// are no plain number: an eleventh digit before them, or a value above
// 2147483647 (2147483648 after a minus sign). Equal lengths compare like
// their texts.
bool TenDigitsBad(const unsigned char* digits, const unsigned char* before) noexcept
{
    static_assert(std::endian::native == std::endian::little);
    const unsigned lead = before != nullptr ? *before : ' ';
    if (lead - '0' <= 9) return true;
    constexpr std::uint64_t kHead = 0x3231343734383336u;  // "21474836", first byte highest
    std::uint64_t head;
    std::memcpy(&head, digits, sizeof head);
    head = __builtin_bswap64(head);
    const unsigned tail = static_cast<unsigned>(digits[8]) << 8 | digits[9];
    const unsigned limit = (static_cast<unsigned>('4') << 8 | '7') + (lead == '-');
    return head > kHead || (head == kHead && tail > limit);
}

// The bits of `ten` (the last digits of ten-digit runs in `chunk`) whose
// runs are no plain number. Rare in most files, so out of the loop's way.
[[gnu::noinline, gnu::cold]] std::uint64_t BadTenDigitRuns(const unsigned char* start, const unsigned char* chunk,
                                                            std::uint64_t ten) noexcept
{
    std::uint64_t bad = 0;
    for (; ten != 0; ten &= ten - 1) {
        const int last = std::countr_zero(ten);
        const unsigned char* const digits = chunk + last - 9;
        if (TenDigitsBad(digits, digits != start ? digits - 1 : nullptr)) bad |= std::uint64_t{1} << last;
    }
    return bad;
}

// Where the run that began at `start` ends, given the first bad bit `firstBad`
// of `chunk`: after the last LF before it.
const unsigned char* RunEnd(const unsigned char* start, const unsigned char* chunk, std::uint64_t lineEnd,
                            std::uint64_t firstBad) noexcept
{
    const std::uint64_t endsBefore = lineEnd & (firstBad - 1);
    if (endsBefore != 0) return chunk + kChunk - std::countl_zero(endsBefore);
    const void* const last = ::memrchr(start, '\n', static_cast<std::size_t>(chunk - start));
    return last != nullptr ? static_cast<const unsigned char*>(last) + 1 : start;
}

// The skipper's body. `Classify` has `static ChunkMasks Of(const unsigned
// char* chunk) noexcept` for 64 readable bytes, and `static std::uint64_t
// OddBytes(const unsigned char* chunk) noexcept`, the mask of the odd bytes.
template <class Classify>
[[gnu::always_inline]] inline const unsigned char* SkipPlainLines(const unsigned char* const start) noexcept
{
    // Bits carried over from the previous chunk; the run begins after a line end.
    std::uint64_t previousToken = 0, previousDigit = 0, previousRun2 = 0, previousRun4 = 0,
                  previousRun8 = 0, previousDoubtfulStart = 0;
    Ripple firstEvent(1), secondEvent(0), thirdEvent(0);

    for (const unsigned char* chunk = start;; chunk += kChunk) {
        const ChunkMasks m = Classify::Of(chunk);

        // Tokens, and the signs in them: a byte that is no digit is bad
        // after a sign, and a sign is bad after a digit. Signs are the token
        // bytes that are no digits; the bytes after them, those after a
        // token byte that is no digit.
        const std::uint64_t afterToken = ShiftIn<1>(m.token, previousToken);
        const std::uint64_t afterDigit = ShiftIn<1>(m.digit, previousDigit);
        const std::uint64_t starts = m.token & ~afterToken;
        std::uint64_t bad = afterToken & ~m.digit & ~(afterDigit & ~m.token);

        // Ten digits in a row: runK has bit i when bytes i-K+1 to i are all
        // digits. Ten that begin with 0 or 1 and have no digit before them
        // are in range; only the others need a closer look.
        const std::uint64_t run2 = m.digit & afterDigit;
        const std::uint64_t run4 = run2 & ShiftIn<2>(run2, previousRun2);
        const std::uint64_t run8 = run4 & ShiftIn<4>(run4, previousRun4);
        const std::uint64_t run10 = run8 & ShiftIn<2>(run8, previousRun8);
        const std::uint64_t doubtfulStart = m.aboveOne | afterDigit;
        if (const std::uint64_t ten = run10 & ShiftIn<9>(doubtfulStart, previousDoubtfulStart); ten != 0)
            bad |= BadTenDigitRuns(start, chunk, ten);

        // Lines with fewer than three tokens: one of the first three events
        // after the LF before them is their own LF.
        const std::uint64_t events = starts | m.lineEnd;
        const std::uint64_t notEvents = ~events;
        const std::uint64_t first = firstEvent(m.lineEnd << 1, events, notEvents);
        const std::uint64_t second = secondEvent(first << 1, events, notEvents);
        const std::uint64_t third = thirdEvent(second << 1, events, notEvents);
        bad |= (first | second | third) & m.lineEnd;

        if ((bad != 0) | m.odd) {
            bad |= Classify::OddBytes(chunk);
            return RunEnd(start, chunk, m.lineEnd, bad & (0 - bad));
        }

        firstEvent.AddShiftedOut(m.lineEnd);
        secondEvent.AddShiftedOut(first);
        thirdEvent.AddShiftedOut(second);
        previousToken = m.token;
        previousDigit = m.digit;
        previousRun2 = run2;
        previousRun4 = run4;
        previousRun8 = run8;
        previousDoubtfulStart = doubtfulStart;
    }
}

}  // namespace
}  // namespace tablefile::plainlines
