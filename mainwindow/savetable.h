#pragma once

class tfunction;

// Save: shows the save dialog of Form1 and writes the rows of `table` to the
// file confirmed there. A cancelled dialog ends it quietly; a file that
// cannot be created, a failed write or a failed close throws
// rtl::EInOutError. The busy cursor shows while the file is written.
void SaveTable(const tfunction& table);
