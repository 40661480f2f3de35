/*
 * Maps a scan path to its skipper; off x86-64 the vector paths give nullptr too, since their
 * skippers are not declared there.
 */
#include "tablefile/plainlines.h"

namespace tablefile::plainlines {

Skipper SkipperFor(ScanPath path) noexcept
{
    switch (path) {
    case ScanPath::Scalar: return nullptr;
#if defined(__x86_64__)
    case ScanPath::Sse2: return SkipSse2;
    case ScanPath::Avx2: return SkipAvx2;
#else
    case ScanPath::Sse2:
    case ScanPath::Avx2: return nullptr;
#endif
    }
    return nullptr;
}

}  // namespace tablefile::plainlines
