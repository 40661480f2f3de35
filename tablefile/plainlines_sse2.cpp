// The plain line skipper on 16-byte vectors, the x86-64 baseline.

#include "tablefile/plainlines.h"

#if defined(__x86_64__)

#include <emmintrin.h>

#include "tablefile/plainlines_scan.h"

namespace tablefile::plainlines {
namespace {

struct Sse2 {
    struct Lanes {
        unsigned token, digit, odd, lineEnd;
    };

    static Lanes Of16(const unsigned char* p) noexcept
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Unsigned comparisons through min and max: b >= 0x21, b - '0' <= 9.
        const __m128i token = _mm_cmpeq_epi8(_mm_max_epu8(bytes, _mm_set1_epi8(0x21)), bytes);
        const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
        const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
        const __m128i sign = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('+')),
                                          _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')));
        const __m128i odd = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(digit, sign), token),
                                         _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x1A)));
        const __m128i lineEnd = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
        return {static_cast<unsigned>(_mm_movemask_epi8(token)), static_cast<unsigned>(_mm_movemask_epi8(digit)),
                static_cast<unsigned>(_mm_movemask_epi8(odd)), static_cast<unsigned>(_mm_movemask_epi8(lineEnd))};
    }

    static ChunkMasks Of(const unsigned char* chunk) noexcept
    {
        ChunkMasks m{};
        for (int i = 0; i < 4; ++i) {
            const Lanes lanes = Of16(chunk + 16 * i);
            m.token |= std::uint64_t{lanes.token} << (16 * i);
            m.digit |= std::uint64_t{lanes.digit} << (16 * i);
            m.odd |= std::uint64_t{lanes.odd} << (16 * i);
            m.lineEnd |= std::uint64_t{lanes.lineEnd} << (16 * i);
        }
        return m;
    }
};

}  // namespace

const unsigned char* SkipSse2(const unsigned char* p) noexcept
{
    return SkipPlainLines<Sse2>(p);
}

}  // namespace tablefile::plainlines

#endif  // __x86_64__
