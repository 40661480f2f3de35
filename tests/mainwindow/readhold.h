#pragma once

// Makes a load last without waiting on the clock: through the system-call
// seam, the text files' read number N (counted from 1) is held on the
// thread that makes it until the test releases it. Reads are counted, so a
// test can tell how far a load got after it was asked to stop.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "rtl/sys/syscalls.h"
#include "tests/support/faultinjection.h"

namespace testing_window {

class ReadHold final {
public:
    // Holds read number `heldRead`, on whichever thread makes it.
    explicit ReadHold(int heldRead)
    {
        const std::lock_guard lock(mutex_);
        heldRead_ = heldRead;
        reads_ = 0;
        holding_ = released_ = false;
        rtl::sys::ObserveCalls(&Observe);
    }

    ~ReadHold()
    {
        Release();
        rtl::sys::ObserveCalls(nullptr);
    }

    ReadHold(const ReadHold&) = delete;
    ReadHold& operator=(const ReadHold&) = delete;

    // True while the held read waits.
    static bool Holding()
    {
        const std::lock_guard lock(mutex_);
        return holding_;
    }

    // Reads asked for so far, the held one included.
    static int Reads()
    {
        const std::lock_guard lock(mutex_);
        return reads_;
    }

    // Lets the held read (and every later one) go through.
    static void Release()
    {
        {
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        releasedChanged_.notify_all();
    }

private:
    static void Observe(rtl::sys::Call call)
    {
        if (call != rtl::sys::Call::Read) {
            return;
        }
        std::unique_lock lock(mutex_);
        if (++reads_ != heldRead_ || released_) {
            return;
        }
        holding_ = true;
        // Bounded, so that a test that never releases fails instead of
        // hanging; the test's own polling gives up long before.
        releasedChanged_.wait_for(lock, std::chrono::seconds(30), [] { return released_; });
        holding_ = false;
    }

    static inline std::mutex mutex_;
    static inline std::condition_variable releasedChanged_;
    static inline int heldRead_ = 0;
    static inline int reads_ = 0;
    static inline bool holding_ = false;
    static inline bool released_ = false;
};

}  // namespace testing_window
