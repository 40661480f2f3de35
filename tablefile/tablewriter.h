#pragma once

#include <string>

#include "rtl/base/fileoutcome.h"

class tfunction;

// Saves `table` to the file `path`, one line per row in row order: the
// decimal texts of X, Y and R joined by single spaces, then CR LF.
//
// Ends NotOpened, with the code of the failure and touching nothing, when the
// file can be neither opened for writing nor created (an empty or invalid
// name, a missing folder, no access, a folder of that name, a lock held
// elsewhere); Failed, with the code, when a write or the close fails, after
// which a file being replaced keeps its old content and one written in place
// holds the rows that reached it (see rtl/textfile/textfilewriter.h);
// Finished once the file holds every row. Never throws an input/output
// error.
rtl::FileOutcome SaveTableFile(const std::string& path, const tfunction& table);

// The bytes SaveTableFile writes for `table`.
std::string FormatTableText(const tfunction& table);
