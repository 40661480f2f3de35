// The plain line skipper on 16-byte vectors, the x86-64 baseline.

#include "tablefile/plainlines.h"

#if defined(__x86_64__)

#include <emmintrin.h>

#include "tablefile/plainlines_scan.h"

namespace tablefile::plainlines {
namespace {

// The comparisons are signed: bytes above 0x7F are below every bound, so
// they are neither tokens nor digits here, and Odd counts them on their own.
struct Sse2 {
    struct Lanes {
        std::uint64_t token, digit, lineEnd, aboveOne;  // 16-bit masks
        __m128i odd;
    };

    // Bit i is the top bit of byte i. The result fits sixteen bits, so four of them can be shifted
    // and joined without overlap.
    static std::uint64_t Mask(__m128i v) noexcept { return static_cast<std::uint16_t>(_mm_movemask_epi8(v)); }

    // Three kinds of byte are odd: a token byte that is neither digit nor sign, such as 'A'; a
    // byte that is negative when signed, such as 0xFF; and 0x1A, which would otherwise pass as a
    // blank.
    static __m128i Odd(__m128i bytes, __m128i token, __m128i digit) noexcept
    {
        const __m128i sign = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('+')),
                                          _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')));
        // The andnot inverts its first operand, so it keeps the token bytes that are not digits or
        // signs.
        return _mm_or_si128(
            _mm_or_si128(_mm_andnot_si128(_mm_or_si128(digit, sign), token), _mm_cmplt_epi8(bytes, _mm_setzero_si128())),
            _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x1A)));
    }

    static __m128i Token(__m128i bytes) noexcept { return _mm_cmpgt_epi8(bytes, _mm_set1_epi8(0x20)); }

    static __m128i Digit(__m128i bytes) noexcept
    {
        // Both comparisons are strict, so each bound lies one outside the range: above 0x2F and
        // below 0x3A.
        return _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
    }

    static __m128i Load(const unsigned char* p) noexcept
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }

    static Lanes Of16(const unsigned char* p) noexcept
    {
        const __m128i bytes = Load(p);
        const __m128i token = Token(bytes);
        const __m128i digit = Digit(bytes);
        return {Mask(token), Mask(digit), Mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
                Mask(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('1'))), Odd(bytes, token, digit)};
    }

    static ChunkMasks Of(const unsigned char* chunk) noexcept
    {
        // The lanes are taken in memory order, so bit i of a joined mask stands for chunk[i]: byte
        // 20 is bit 4 of b, moved up by 16.
        const Lanes a = Of16(chunk), b = Of16(chunk + 16), c = Of16(chunk + 32), d = Of16(chunk + 48);
        const auto join = [](std::uint64_t m0, std::uint64_t m1, std::uint64_t m2, std::uint64_t m3) {
            return m0 | m1 << 16 | m2 << 32 | m3 << 48;
        };
        // A yes or no is enough while the run goes on; OddBytes finds the positions once it ends.
        const __m128i odd = _mm_or_si128(_mm_or_si128(a.odd, b.odd), _mm_or_si128(c.odd, d.odd));
        return {join(a.token, b.token, c.token, d.token), join(a.digit, b.digit, c.digit, d.digit),
                join(a.lineEnd, b.lineEnd, c.lineEnd, d.lineEnd), join(a.aboveOne, b.aboveOne, c.aboveOne, d.aboveOne),
                _mm_movemask_epi8(odd) != 0};
    }

    static std::uint64_t OddBytes(const unsigned char* chunk) noexcept
    {
        std::uint64_t mask = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i bytes = Load(chunk + 16 * i);
            mask |= Mask(Odd(bytes, Token(bytes), Digit(bytes))) << (16 * i);
        }
        return mask;
    }
};

}  // namespace

// The scan loads whole 64-byte chunks and stops only at a bad or odd byte, so one must come, with
// the rest of its chunk readable.
const unsigned char* SkipSse2(const unsigned char* p) noexcept
{
    return SkipPlainLines<Sse2>(p);
}

}  // namespace tablefile::plainlines

#endif  // __x86_64__
