#pragma once

// Marks the plain reference readings the fuzz targets hold the real code
// against, and the checks around them. They are not what is being fuzzed:
// tracing their branches gives libFuzzer no signal that the code under test
// does not give already, and costs more than the code under test itself.
// (Only coverage: a function without the memory checks could not inline the
// library's checked functions it calls, and would call them instead.)
#if defined(__clang__)
#define FUZZ_REFERENCE [[clang::no_sanitize("coverage")]]
#else
#define FUZZ_REFERENCE
#endif
