#pragma once

#include <string>

class tfunction;

// Saves `table` to the file `path`, one line per row in row order: the
// decimal texts of X, Y and R joined by single spaces, then CR LF.
//
// Throws rtl::EInOutError, for the code of the failure, when the file can be
// neither opened for writing nor created (an empty or invalid name, a missing
// folder, no access, a folder of that name, a lock held elsewhere), touching
// nothing; and when a write or the close fails, after which a file being
// replaced keeps its old content and one written in place holds the rows
// that reached it (see rtl/textfilewriter.h). Returns once the file holds
// every row.
void WriteTableFile(const std::string& path, const tfunction& table);

// The bytes WriteTableFile writes for `table`.
std::string FormatTableText(const tfunction& table);
