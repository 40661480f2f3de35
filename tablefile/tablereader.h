#pragma once

#include <memory>
#include <string>
#include <string_view>

class tfunction;

// Loads the table file `path`.
//
// Returns false, leaving `table` as it was, when the file cannot be opened:
// missing, an invalid name, not a regular file, or locked for writing
// elsewhere. Once open, `table` is replaced by a new table of capacity 100
// and filled record by record: end test; three number reads (X, Y, R); line
// skip; if this record recorded an error (a malformed number or a failed
// read), throw rtl::EInOutError for the last one and don't add the record;
// otherwise add it (rows past the 100th are read and tested, not kept).
// Then the file is closed and a failed close throws. On a throw `table`
// holds the records before the bad one. Returns true after a clean load.
bool ReadTableFile(const std::string& path, std::unique_ptr<tfunction>& table);

// Reads `bytes` as the content of a table file into `table` (normally a new
// one), by the same rules and with the same errors as ReadTableFile.
void ReadTableText(std::string_view bytes, tfunction& table);
