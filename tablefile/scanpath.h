#pragma once

// Which code the table file reader runs over the lines past the rows it
// keeps. Every path reads the same records with the same errors and stops at
// the same byte; they differ only in speed. The vector paths recognise runs
// of plain lines (three decimal numbers that need no closer look) sixty-four
// bytes at a time and leave everything else to the scalar code.

#include <string_view>
#include <vector>

namespace tablefile {

enum class ScanPath {
    Scalar,  // one number at a time; every CPU
    Sse2,    // 16-byte vectors; every x86-64 CPU
    Avx2,    // 32-byte vectors; x86-64 CPUs with AVX2 and BMI1
};

// "scalar", "sse2" or "avx2".
std::string_view ScanPathName(ScanPath path) noexcept;

// True when this CPU (and its operating system) can run `path`.
bool ScanPathSupported(ScanPath path) noexcept;

// The paths this CPU can run, slowest first: always Scalar, then the vector
// paths it has.
std::vector<ScanPath> SupportedScanPaths();

// The fastest path this CPU can run; readers use it unless told otherwise.
ScanPath FastestScanPath() noexcept;

}  // namespace tablefile
