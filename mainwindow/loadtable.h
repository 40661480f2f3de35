#pragma once

#include <memory>

#include "rtl/base/fileoutcome.h"

class tfunction;

// Load: shows the open dialog of Form1 and reads the file confirmed there.
// The file is read on a thread of its own while the window stays alive but
// takes no input; a read that lasts shows its progress with a Cancel
// (ui/modalread.h). The busy cursor shows while the file is read. Never
// throws an input/output error; the outcome says how it ended:
//  - NotOpened: a cancelled dialog (code 0) or a file that cannot be opened
//    (its code); `table` is as it was.
//  - Finished: the file's rows have replaced `table`.
//  - Failed: a malformed number, a failed read or a failed close, in
//    `code`; `table` has been replaced, holding the records read before.
//  - Stopped: the user stopped the read (Cancel, Escape, the window's close
//    box); `table` is as it was and nothing is to be listed.
[[nodiscard]] rtl::FileOutcome LoadTable(std::unique_ptr<tfunction>& table);
