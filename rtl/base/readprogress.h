#pragma once

// What a reader on one thread shares with a watcher on another: how much of
// the file it has read, and the watcher's request to stop. Plain atomics, so
// that either side may look at any time without a lock.

#include <atomic>
#include <cstdint>

namespace rtl {

class ReadProgress final {
public:
    // Any thread.
    // Bytes fetched from the file so far; may pass FileSize() if the file
    // grows while it is read.
    std::uint64_t BytesRead() const noexcept { return bytesRead_.load(std::memory_order_relaxed); }
    // The file's size when it was opened; 0 until then.
    std::uint64_t FileSize() const noexcept { return fileSize_.load(std::memory_order_relaxed); }
    // Asks the reader to stop at its next refill.
    void RequestStop() noexcept { stopRequested_.store(true, std::memory_order_relaxed); }
    bool StopRequested() const noexcept { return stopRequested_.load(std::memory_order_relaxed); }

    // The reading thread.
    void Opened(std::uint64_t fileSize) noexcept
    {
        fileSize_.store(fileSize, std::memory_order_relaxed);
        bytesRead_.store(0, std::memory_order_relaxed);
    }
    void Fetched(std::uint64_t bytesRead) noexcept { bytesRead_.store(bytesRead, std::memory_order_relaxed); }

private:
    std::atomic<std::uint64_t> bytesRead_{0};
    std::atomic<std::uint64_t> fileSize_{0};
    std::atomic<bool> stopRequested_{false};
};

}  // namespace rtl
