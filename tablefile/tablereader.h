#pragma once

// Reading a table file into a table, without exceptions, with what a load
// run on another thread needs: the outcome as a value, the bytes read out of
// the file's size for a progress display, and a stop that can be asked for
// from any thread. Rows past the table's capacity are still read and tested;
// there the reader passes whole plain lines at once on the vector path
// (tablefile/plainlines.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rtl/base/fileoutcome.h"
#include "rtl/textfile/textfilereader.h"
#include "tablefile/scanpath.h"

class tfunction;

namespace rtl {
class ReadProgress;
}

// NotOpened: the file could not be opened, the table is untouched.
// Finished: read to the end and closed without an error. Failed: ended with
// the input/output error in `code`. Stopped: a requested stop ended it.
using LoadEnd = rtl::FileEnd;

struct LoadOptions {
    // The largest block read at once, and the code that passes plain lines.
    std::size_t bufferSize = rtl::TextFileReader::kDefaultBufferSize;
    // One this CPU cannot run falls back to the fastest one it can.
    tablefile::ScanPath path = tablefile::FastestScanPath();
    // Told the file's size and the bytes read at every block; a stop
    // requested there ends the reading at the next block. May be nullptr.
    rtl::ReadProgress* progress = nullptr;
};

// `end` and `code` as rtl::FileOutcome has them: for Failed the code of the
// error (106 for a malformed number, else the system's, as
// rtl/base/ioerror.h maps it), for NotOpened why the open failed.
struct LoadOutcome : rtl::FileOutcome {
    // Bytes of the file passed when the reading ended: after the line skip
    // of the bad record, at the end, or wherever the stop came.
    std::uint64_t position = 0;
};

// Loads the table file `path` into `table`.
//
// Fails with NotOpened, leaving `table` as it was, when the file cannot be
// opened: missing, an invalid name, not a regular file, or locked for
// writing elsewhere. Once open, `table` is filled record by record: end
// test; three number reads (X, Y, R); line skip; if this record recorded an
// error (a malformed number or a failed read), end Failed with the last one
// and don't add the record; otherwise add it (rows past the table's
// capacity are read and tested, not kept). Then the file is closed, and a
// failed close ends Failed.
//
// `table` is the caller's, normally a new empty one that it puts in place
// of the current table once the outcome is known:
//  - NotOpened: `table` is untouched.
//  - Finished, Failed: `table` holds the records read before the end or
//    before the bad record.
//  - Stopped: `table` holds whole records read before the stop (never one
//    the stop cut short); the load is incomplete and the caller normally
//    throws the table away. A stop asked for after the last block has been
//    read may come too late: the load then finishes or fails as usual.
// `options.progress`, if set, must outlive the call.
LoadOutcome LoadTableFile(const std::string& path, tfunction& table, const LoadOptions& options = {});

// The same over `bytes` as the content of a table file; never NotOpened.
LoadOutcome LoadTableText(std::string_view bytes, tfunction& table, const LoadOptions& options = {});
