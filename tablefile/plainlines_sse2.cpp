// The plain line skipper on 16-byte vectors, the x86-64 baseline.

#include "tablefile/plainlines.h"

#if defined(__x86_64__)

#include <emmintrin.h>

#include "tablefile/plainlines_scan.h"

namespace tablefile::plainlines {
namespace {

struct Sse2 {
    struct Lanes {
        __m128i token, digit, lineEnd, aboveOne, odd;
    };

    static Lanes Of16(const unsigned char* p) noexcept
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Signed comparisons: bytes above 0x7F are below every bound, so
        // they are neither tokens nor digits here, but odd.
        const __m128i token = _mm_cmpgt_epi8(bytes, _mm_set1_epi8(0x20));
        const __m128i digit =
            _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
        const __m128i sign = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('+')),
                                          _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')));
        const __m128i odd = _mm_or_si128(
            _mm_or_si128(_mm_andnot_si128(_mm_or_si128(digit, sign), token), _mm_cmplt_epi8(bytes, _mm_setzero_si128())),
            _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x1A)));
        return {token, digit, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_cmpgt_epi8(bytes, _mm_set1_epi8('1')), odd};
    }

    static std::uint64_t Join(const __m128i (&v)[4]) noexcept
    {
        std::uint64_t mask = 0;
        for (int i = 0; i < 4; ++i) mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(v[i]))} << (16 * i);
        return mask;
    }

    static ChunkMasks Of(const unsigned char* chunk) noexcept
    {
        __m128i token[4], digit[4], lineEnd[4], aboveOne[4];
        __m128i odd = _mm_setzero_si128();
        for (int i = 0; i < 4; ++i) {
            const Lanes lanes = Of16(chunk + 16 * i);
            token[i] = lanes.token;
            digit[i] = lanes.digit;
            lineEnd[i] = lanes.lineEnd;
            aboveOne[i] = lanes.aboveOne;
            odd = _mm_or_si128(odd, lanes.odd);
        }
        return {Join(token), Join(digit), Join(lineEnd), Join(aboveOne), _mm_movemask_epi8(odd) != 0};
    }

    static std::uint64_t OddBytes(const unsigned char* chunk) noexcept
    {
        __m128i odd[4];
        for (int i = 0; i < 4; ++i) odd[i] = Of16(chunk + 16 * i).odd;
        return Join(odd);
    }
};

}  // namespace

const unsigned char* SkipSse2(const unsigned char* p) noexcept
{
    return SkipPlainLines<Sse2>(p);
}

}  // namespace tablefile::plainlines

#endif  // __x86_64__
