// The plain line skipper on 32-byte vectors. This file alone is compiled for
// AVX2 and BMI1; it runs only where the CPU has them (see tablefile/scanpath.h).

#include "tablefile/plainlines.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include "tablefile/plainlines_scan.h"

namespace tablefile::plainlines {
namespace {

struct Avx2 {
    struct Lanes {
        std::uint32_t token, digit, odd, lineEnd;
    };

    static Lanes Of32(const unsigned char* p) noexcept
    {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        // Unsigned comparisons through min and max: b >= 0x21, b - '0' <= 9.
        const __m256i token = _mm256_cmpeq_epi8(_mm256_max_epu8(bytes, _mm256_set1_epi8(0x21)), bytes);
        const __m256i offset = _mm256_sub_epi8(bytes, _mm256_set1_epi8('0'));
        const __m256i digit = _mm256_cmpeq_epi8(_mm256_min_epu8(offset, _mm256_set1_epi8(9)), offset);
        const __m256i sign = _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('+')),
                                             _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('-')));
        const __m256i odd = _mm256_or_si256(_mm256_andnot_si256(_mm256_or_si256(digit, sign), token),
                                            _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(0x1A)));
        const __m256i lineEnd = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n'));
        return {static_cast<std::uint32_t>(_mm256_movemask_epi8(token)),
                static_cast<std::uint32_t>(_mm256_movemask_epi8(digit)),
                static_cast<std::uint32_t>(_mm256_movemask_epi8(odd)),
                static_cast<std::uint32_t>(_mm256_movemask_epi8(lineEnd))};
    }

    static ChunkMasks Of(const unsigned char* chunk) noexcept
    {
        const Lanes low = Of32(chunk);
        const Lanes high = Of32(chunk + 32);
        const auto join = [](std::uint32_t lo, std::uint32_t hi) { return std::uint64_t{hi} << 32 | lo; };
        return {join(low.token, high.token), join(low.digit, high.digit), join(low.odd, high.odd),
                join(low.lineEnd, high.lineEnd)};
    }
};

}  // namespace

const unsigned char* SkipAvx2(const unsigned char* p) noexcept
{
    return SkipPlainLines<Avx2>(p);
}

}  // namespace tablefile::plainlines

#endif  // __x86_64__
