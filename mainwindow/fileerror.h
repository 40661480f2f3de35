#pragma once

// The one place where a file command's outcome becomes the numbered
// input/output error, which the command guard (ui/commandguard.h) then shows
// in the error box. Below the commands nothing throws it.

#include "rtl/base/fileoutcome.h"

// Whether a file that could not be opened or created is worth a word.
enum class UnopenedFile {
    Quiet,     // Load: the table is kept and nothing is lost
    Reported,  // Save: a save that wrote nothing must not pass for one that worked
};

// Throws rtl::EInOutError for the code of `outcome` when it Failed, or when
// it is NotOpened with a code and `unopened` is Reported; returns otherwise.
void ThrowIfFailed(const rtl::FileOutcome& outcome, UnopenedFile unopened);
