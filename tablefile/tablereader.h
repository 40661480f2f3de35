#pragma once

// Reading a table file into a table.
//
// ReadTableFile is the Load command's reader. LoadTableFile is the same
// reading without exceptions and with what a load run on another thread
// needs: the outcome as a value, the bytes read out of the file's size for
// a progress display, and a stop that can be asked for from any thread.
// Rows past the table's capacity are still read and tested; there the
// reader passes whole plain lines at once on the vector path.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "rtl/scanpath.h"
#include "rtl/textfilereader.h"

class tfunction;

namespace rtl {
class ReadProgress;
}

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

enum class LoadEnd {
    NotOpened,  // the file could not be opened; the table is untouched
    Finished,   // read to the end and closed without an error
    Failed,     // ended with the input/output error in `code`
    Stopped,    // a requested stop ended the reading
};

struct LoadOptions {
    // The largest block read at once, and the code that passes plain lines.
    std::size_t bufferSize = rtl::TextFileReader::kDefaultBufferSize;
    rtl::ScanPath path = rtl::FastestScanPath();
    // Told the file's size and the bytes read at every block; a stop
    // requested there ends the reading at the next block. May be nullptr.
    rtl::ReadProgress* progress = nullptr;
};

struct LoadOutcome {
    LoadEnd end = LoadEnd::NotOpened;
    // Failed: the code of the error (106 for a malformed number, else the
    // system's, as rtl/ioerror.h maps it). NotOpened: why the open failed.
    int code = 0;
    // Bytes of the file passed when the reading ended: after the line skip
    // of the bad record, at the end, or wherever the stop came.
    std::uint64_t position = 0;
};

// Reads the table file `path` into `table` by the rules of ReadTableFile,
// adding each record that holds no error until `table` is full; never
// throws the input/output error but returns it.
//
// `table` is the caller's, normally a new empty one that it puts in place
// of the current table once the outcome is known:
//  - NotOpened: `table` is untouched.
//  - Finished, Failed: `table` holds the records read before the end or
//    before the bad record, as ReadTableFile leaves them.
//  - Stopped: `table` holds whole records read before the stop (never one
//    the stop cut short); the load is incomplete and the caller normally
//    throws the table away. A stop asked for after the last block has been
//    read may come too late: the load then finishes or fails as usual.
// `options.progress`, if set, must outlive the call.
LoadOutcome LoadTableFile(const std::string& path, tfunction& table, const LoadOptions& options = {});

// The same over `bytes` as the content of a table file; never NotOpened.
LoadOutcome LoadTableText(std::string_view bytes, tfunction& table, const LoadOptions& options = {});
