/*
 * Makes chosen calls fail on demand: FailOnce arms the one slot a Call has, and CallFails uses it
 * up and leaves the error in errno.
 */
#include "tests/support/faultinjection.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <mutex>

namespace rtl::sys {
namespace {

struct Pending {
    int error = 0;  // 0: nothing pending
    // Calls let through first: with 2, CallFails returns false twice, then true on the third.
    int skip = 0;
};

// A load makes its calls on a thread of its own while the test asks for
// failures on another.
std::mutex mutex;
std::array<Pending, kCallCount> pending;
std::atomic<CallObserver> observer{nullptr};

Pending& PendingOf(Call call)
{
    return pending[static_cast<std::size_t>(call)];
}

}  // namespace

bool CallFails(Call call) noexcept
{
    // Runs before the lock is taken, so an observer may call FailOnce or ClearFailures without
    // deadlocking.
    if (const CallObserver watch = observer.load(std::memory_order_acquire); watch != nullptr) watch(call);
    const std::lock_guard lock(mutex);
    Pending& p = PendingOf(call);
    if (p.error == 0) return false;
    if (p.skip > 0) {
        --p.skip;
        return false;
    }
    errno = p.error;
    p.error = 0;
    return true;
}

void FailOnce(Call call, int error, int skip)
{
    const std::lock_guard lock(mutex);
    // Replaces a failure still pending for this call; they do not queue up.
    PendingOf(call) = Pending{error, skip};
}

void ClearFailures() noexcept
{
    const std::lock_guard lock(mutex);
    pending.fill(Pending{});
}

bool FailurePending(Call call) noexcept
{
    const std::lock_guard lock(mutex);
    return PendingOf(call).error != 0;
}

void ObserveCalls(CallObserver callObserver) noexcept
{
    observer.store(callObserver, std::memory_order_release);
}

}  // namespace rtl::sys
