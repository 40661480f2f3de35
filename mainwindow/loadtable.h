#pragma once

#include <memory>

class tfunction;

// Load: shows the open dialog of Form1 and reads the file confirmed there.
// A cancelled dialog, or a file that cannot be opened, leaves `table` as it
// was. Once the file is open, `table` holds a new table filled from it; a
// malformed number, a failed read or a failed close throws rtl::EInOutError,
// `table` then holding the records read before. The busy cursor shows while
// the file is read.
void LoadTable(std::unique_ptr<tfunction>& table);
