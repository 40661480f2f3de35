#pragma once

#include <memory>

class tfunction;

// Load: shows the open dialog of Form1 and reads the file confirmed there.
// A cancelled dialog, or a file that cannot be opened, leaves `table` as it
// was. The file is read on a thread of its own while the window stays alive
// but takes no input; a read that lasts shows its progress with a Cancel
// (ui/modalread.h). Read to its end, the file's rows replace `table`; a
// malformed number, a failed read or a failed close throws
// rtl::EInOutError, `table` then holding the records read before. The busy
// cursor shows while the file is read.
//
// Returns false when the user stopped the read (Cancel, Escape, the
// window's close box): `table` is as it was and nothing is to be listed.
[[nodiscard]] bool LoadTable(std::unique_ptr<tfunction>& table);
