// The plain line skipper on 32-byte vectors. This file alone is compiled for
// AVX2 and BMI1; it runs only where the CPU has them (see tablefile/scanpath.h).

#include "tablefile/plainlines.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include "tablefile/plainlines_scan.h"

namespace tablefile::plainlines {
namespace {

struct Avx2 {
    // A byte's class is the AND of a lookup by its low and by its high
    // nibble: bit 7 for a digit (what the byte mask reads), bits 0-3 for the
    // odd bytes (0x1A; 0x21-0x2F but the signs; 0x3A-0x3F; 0x40 and up).
    // Blanks and signs have none.
    static constexpr std::uint8_t kOdd = 0x0F;

    static __m256i Table(const std::uint8_t (&t)[16]) noexcept
    {
        return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t)));
    }

    static __m256i Classes(__m256i bytes) noexcept
    {
        static constexpr std::uint8_t kByLow[16] = {0x88, 0x8A, 0x8A, 0x8A, 0x8A, 0x8A, 0x8A, 0x8A,
                                                    0x8A, 0x8A, 0x0F, 0x0C, 0x0E, 0x0C, 0x0E, 0x0E};
        static constexpr std::uint8_t kByHigh[16] = {0x00, 0x01, 0x02, 0x84, 0x08, 0x08, 0x08, 0x08,
                                                     0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08};
        const __m256i nibble = _mm256_set1_epi8(0x0F);
        const __m256i low = _mm256_and_si256(bytes, nibble);
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
        return _mm256_and_si256(_mm256_shuffle_epi8(Table(kByLow), low), _mm256_shuffle_epi8(Table(kByHigh), high));
    }

    static std::uint64_t Join(__m256i low, __m256i high) noexcept
    {
        return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32 |
               static_cast<std::uint32_t>(_mm256_movemask_epi8(low));
    }

    static ChunkMasks Of(const unsigned char* chunk) noexcept
    {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(chunk));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(chunk + 32));
        const __m256i lowClasses = Classes(low);
        const __m256i highClasses = Classes(high);
        // Signed: bytes above 0x7F are not tokens here, but odd.
        const __m256i blankMax = _mm256_set1_epi8(0x20);
        const __m256i lineEnd = _mm256_set1_epi8('\n');
        const __m256i one = _mm256_set1_epi8('1');
        return {Join(_mm256_cmpgt_epi8(low, blankMax), _mm256_cmpgt_epi8(high, blankMax)),
                Join(lowClasses, highClasses),
                Join(_mm256_cmpeq_epi8(low, lineEnd), _mm256_cmpeq_epi8(high, lineEnd)),
                Join(_mm256_cmpgt_epi8(low, one), _mm256_cmpgt_epi8(high, one)),
                _mm256_testz_si256(_mm256_or_si256(lowClasses, highClasses), _mm256_set1_epi8(kOdd)) == 0};
    }

    static std::uint64_t OddBytes(const unsigned char* chunk) noexcept
    {
        const __m256i odd = _mm256_set1_epi8(kOdd);
        const __m256i zero = _mm256_setzero_si256();
        const auto plain = [&](const unsigned char* p) {
            const __m256i classes = Classes(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
            return _mm256_cmpeq_epi8(_mm256_and_si256(classes, odd), zero);
        };
        return ~Join(plain(chunk), plain(chunk + 32));
    }
};

}  // namespace

const unsigned char* SkipAvx2(const unsigned char* p) noexcept
{
    return SkipPlainLines<Avx2>(p);
}

}  // namespace tablefile::plainlines

#endif  // __x86_64__
