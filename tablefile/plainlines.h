#pragma once

// Passing over plain lines with vector instructions, for the table file
// reader once it keeps no more rows.
//
// A plain line holds at least three tokens, blanks (0x00-0x20 except 0x1A)
// around them and an LF at its end, and every token is a decimal number an
// optional sign and at most ten digits long whose value fits 32 bits. A
// record that begins where such a line begins takes its first three tokens
// as X, Y and R without an error, and its line skip ends at that line's LF;
// so the next record begins where the next line begins. A run of plain lines
// is therefore a run of whole, valid records, and a reader that keeps no
// values may pass over it without reading a number.

#include "rtl/textfile/textfilereader.h"
#include "tablefile/scanpath.h"

namespace tablefile::plainlines {

// The reader's line pass (rtl::TextFileReader::LinePass, whose contract on
// what may be read holds): returns the end of the run of plain lines that
// begins at `p`, `p` itself when the first line is not plain, otherwise the
// byte after the last LF of the run. A line that is not plain (or not known
// to be) ends the run; so does the first 0x1A.
using Skipper = rtl::TextFileReader::LinePass;

// The skipper for `path`, nullptr for the scalar path (or a path this build
// has no code for). The caller checks that the CPU supports `path`.
Skipper SkipperFor(ScanPath path) noexcept;

#if defined(__x86_64__)
const unsigned char* SkipSse2(const unsigned char* p) noexcept;
const unsigned char* SkipAvx2(const unsigned char* p) noexcept;
#endif

}  // namespace tablefile::plainlines
