#pragma once

// How the work of a file command ended: the one way the core reports a
// failure upwards. The core never throws an input/output error; the command
// layer turns a failed outcome into one, once (mainwindow/fileerror.h).

namespace rtl {

enum class FileEnd {
    Finished,   // done: read to its end, or every row written, and closed
    NotOpened,  // the file could not be opened or created; nothing touched
    Stopped,    // the user stopped it; what it did is not wanted
    Failed,     // an input/output error after the open ended it
};

struct FileOutcome {
    FileEnd end = FileEnd::Finished;
    // The numbered code (rtl/base/ioerror.h): for Failed the error's, for
    // NotOpened why the open failed (0 when no file was asked for).
    int code = 0;
};

}  // namespace rtl
