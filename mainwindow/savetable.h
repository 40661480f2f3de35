#pragma once

#include "rtl/base/fileoutcome.h"

class tfunction;

// Save: shows the save dialog of Form1 and writes the rows of `table` to the
// file confirmed there. The busy cursor shows while the file is written.
// Never throws an input/output error; the outcome says how it ended:
// NotOpened with code 0 for a cancelled dialog (no file was asked for),
// NotOpened for a file that cannot be created and Failed for a failed write
// or close, each with its code, else Finished.
[[nodiscard]] rtl::FileOutcome SaveTable(const tfunction& table);
