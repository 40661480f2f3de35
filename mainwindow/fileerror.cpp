/*
 * Separates the outcomes that must throw from those that return quietly.
 */
#include "mainwindow/fileerror.h"

#include "rtl/base/ioerror.h"

void ThrowIfFailed(const rtl::FileOutcome& outcome, UnopenedFile unopened)
{
    // NotOpened with code 0, as LoadTable returns for a cancelled dialog, never throws.
    const bool failed = outcome.end == rtl::FileEnd::Failed ||
                        (outcome.end == rtl::FileEnd::NotOpened && outcome.code != 0 &&
                         unopened == UnopenedFile::Reported);
    if (failed) {
        throw rtl::MakeInOutError(outcome.code);
    }
}
