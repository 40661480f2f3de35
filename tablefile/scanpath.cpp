/*
 * Tests the CPU for each scan path and chooses among those that pass. The list and the fastest
 * choice both ask ScanPathSupported, so they cannot disagree.
 */
#include "tablefile/scanpath.h"

namespace tablefile {

std::string_view ScanPathName(ScanPath path) noexcept
{
    switch (path) {
    case ScanPath::Scalar: return "scalar";
    case ScanPath::Sse2: return "sse2";
    case ScanPath::Avx2: return "avx2";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "?";
}

bool ScanPathSupported(ScanPath path) noexcept
{
    switch (path) {
    case ScanPath::Scalar: return true;
#if defined(__x86_64__)
    // SSE2 is part of x86-64 itself. The AVX2 check includes the operating
    // system's support for the wide registers.
    case ScanPath::Sse2: return true;
    // BMI1 is tested as well because the AVX2 skipper is compiled for both.
    case ScanPath::Avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
#else
    case ScanPath::Sse2:
    case ScanPath::Avx2: return false;
#endif
    }
    return false;
}

std::vector<ScanPath> SupportedScanPaths()
{
    std::vector<ScanPath> paths;
    for (ScanPath path : {ScanPath::Scalar, ScanPath::Sse2, ScanPath::Avx2}) {
        if (ScanPathSupported(path)) paths.push_back(path);
    }
    return paths;
}

ScanPath FastestScanPath() noexcept
{
    // Tried fastest first; Scalar needs no test, so there is always an answer.
    if (ScanPathSupported(ScanPath::Avx2)) return ScanPath::Avx2;
    if (ScanPathSupported(ScanPath::Sse2)) return ScanPath::Sse2;
    return ScanPath::Scalar;
}

}  // namespace tablefile
