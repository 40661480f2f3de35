#pragma once

// The tests' side of the system-call seam (rtl/sys/callseam.h): a chosen
// call fails once with a chosen errno, and an observer hears of every call.
// Linked into every test and benchmark that goes through the text files, in
// place of the program's side, which lets every call through.

#include "rtl/sys/callseam.h"

namespace rtl::sys {

// After `skip` further calls of `call` that go through, the next one fails
// with `error` without reaching the system (a close still releases the
// descriptor). One pending failure per call; a new request replaces it. Any
// thread.
void FailOnce(Call call, int error, int skip = 0);

// Drops every pending failure.
void ClearFailures() noexcept;

// True while a requested failure of `call` has not happened yet.
bool FailurePending(Call call) noexcept;

// `observer` is told of every call before it is made (or made to fail), on
// the thread that makes it, which it may hold up (to make a read last);
// nullptr stops it.
using CallObserver = void (*)(Call call);
void ObserveCalls(CallObserver observer) noexcept;

}  // namespace rtl::sys
