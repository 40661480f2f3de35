#pragma once

// Buffered reading of a text file, the way the table file reader needs it.
//
// Bytes come from a file (opened with a shared lock) or from memory, through
// the same buffer and the same scanning code. The buffer is refilled in large
// blocks and always ends in a 0x1A guard byte, so the scanners stop at the
// buffer's end and at a real 0x1A with one test and tell the two apart only
// then. Before a token is scanned, the whole token (at most 32 bytes) and the
// byte after it are made contiguous, so a token never straddles a refill.
//
// The buffer is sized to the source, up to the block size, when a source is
// opened. Up to 4 KiB (every file Save writes) it lives inside the reader;
// a larger one is allocated once and kept for the next source. Where no
// values are wanted, PassLines hands the buffered bytes to a line pass of
// the caller's (the table file's plain-line scan), which may move past whole
// lines at once.
//
// Like the platform's text files, operations don't throw: each failure
// records a code (see rtl/base/ioerror.h) that IOResult() hands back and clears.
// A later failure replaces an earlier one.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "rtl/sys/uniquefd.h"

namespace rtl {

class ReadProgress;

class TextFileReader final {
public:
    // Bytes read from the system in one call. Memory stays at this size
    // whatever the size of the file.
    static constexpr std::size_t kDefaultBufferSize = 128 * 1024;
    // A token is cut after this many bytes; the rest is the next token.
    static constexpr std::size_t kMaxTokenLength = 32;
    // Smallest buffer that still holds a whole token and its stopping byte.
    static constexpr std::size_t kMinBufferSize = kMaxTokenLength + 1;
    // Largest block kept inside the reader rather than on the heap.
    static constexpr std::size_t kInlineBlock = 4096;

    // Bytes after the guard byte that a line pass may read: the buffer always
    // holds kPadding bytes from the guard on.
    static constexpr std::size_t kPadding = 64;

    // A pass over whole lines: given `p`, where a line begins, returns where
    // to go on reading, `p` itself when nothing is to be passed and never
    // past the first 0x1A at or after `p` (the guard byte at the latest).
    // It may read every byte up to that 0x1A and kPadding - 1 bytes after it.
    using LinePass = const unsigned char* (*)(const unsigned char* p) noexcept;

    // A reader with nothing open. `bufferSize` (at least kMinBufferSize) is
    // the largest block read at once; tests pass small ones to exercise
    // refills. `pass` is what PassLines runs; nullptr passes nothing.
    explicit TextFileReader(std::size_t bufferSize = kDefaultBufferSize, LinePass pass = nullptr);
    ~TextFileReader();

    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    // Opens the existing file `path` for reading, closing whatever was open.
    // Takes a shared advisory lock without waiting: a file held for writing
    // elsewhere fails to open. Anything but a regular file (a folder, a
    // device, a FIFO, a socket) fails to open, and a FIFO never blocks.
    // A failure records its code and leaves the reader closed.
    void Open(const std::string& path);

    // Reads `bytes` as if they were a file's content, closing whatever was
    // open. `bytes` must outlive the reading.
    void OpenMemory(std::string_view bytes);

    // Shares how far the reading has got with `progress` (nullptr: nobody),
    // from the next Open or OpenMemory on; a stop requested there ends the
    // reading at the next refill, as if the source had ended, without
    // recording anything. `progress` must outlive the reading.
    void ShareProgress(ReadProgress* progress) noexcept { progress_ = progress; }

    // True once a requested stop has ended the reading.
    bool Stopped() const noexcept { return stopped_; }

    // Bytes of the source passed so far: the offset of the next unread byte.
    std::uint64_t Position() const noexcept
    {
        return fetched_ - static_cast<std::uint64_t>(end_ - pos_);
    }

    // Where a line begins (at the start, or just after a line skip): moves
    // to where the line pass given at construction says, within the bytes
    // already buffered. For a reader that drops what those lines hold. Never
    // refills and never records anything; without a pass it does nothing.
    void PassLines() noexcept
    {
        if (pass_ != nullptr) pos_ = pass_(pos_);
    }

    // End test: true when no byte is left or the next byte is 0x1A. Never
    // passes over anything, blanks included. A failed read records its code
    // and counts as the end.
    bool AtEnd()
    {
        while (pos_ == end_) {
            if (!Refill()) return true;
        }
        return *pos_ == kEndMark;
    }

    // Number read: skips blanks (0x00-0x20 except 0x1A); at the end returns 0
    // and records nothing. Otherwise takes a token of bytes above 0x20, at
    // most 32 of them, leaving the byte that stops it unread, and converts it
    // by ParseIntegerText. A malformed token records code 106 and returns 0;
    // reading goes on after it.
    [[gnu::always_inline]] std::int32_t ReadInteger()
    {
        // Skip blanks; the guard byte at the buffer's end stops the loop.
        const unsigned char* p = pos_;
        while (*p <= kBlankMax) {
            if (*p == kEndMark) {
                pos_ = p;
                if (p != end_ || !Refill()) return 0;
                p = pos_;
                continue;
            }
            ++p;
        }
        pos_ = p;
        // Make the token contiguous.
        if (static_cast<std::size_t>(end_ - p) <= kMaxTokenLength && !sourceDone_) {
            EnsureToken();
            p = pos_;
        }
        // Fast path: optional sign, one to ten decimal digits, then a blank
        // or the end. Eight bytes at a time: the digit run's length from the
        // first byte that is not a digit, its value by multiplication.
        // Anything else goes the general way.
        if constexpr (std::endian::native == std::endian::little) {
            const bool negative = *p == '-';
            p += (*p == '-') | (*p == '+');
            const std::uint64_t low = LoadWord(p);
            const std::uint64_t high = LoadWord(p + 8);
            const unsigned lowCount = DigitRunLength(low);
            const unsigned highCount = lowCount == 8 ? DigitRunLength(high) : 0;
            const unsigned count = lowCount + highCount;
            if (lowCount != 0 && count <= 10 && p[count] <= kBlankMax) {
                const std::uint64_t magnitude =
                    DigitsValue(low, lowCount) * kPowersOfTen[highCount] + DigitsValue(high, highCount);
                if (magnitude <= kMaxMagnitude + negative) {
                    pos_ = p + count;
                    return static_cast<std::int32_t>(negative ? 0u - static_cast<std::uint32_t>(magnitude)
                                                              : static_cast<std::uint32_t>(magnitude));
                }
            }
        }
        return ReadTokenGeneral();
    }

    // Line skip: moves past the next LF, or to the end.
    void SkipLine()
    {
        const unsigned char* p = pos_;
        for (;;) {
            const unsigned char c = *p;
            if (c == '\n') {
                pos_ = p + 1;
                return;
            }
            if (c == kEndMark) {
                pos_ = p;
                if (p != end_ || !Refill()) return;
                p = pos_;
                continue;
            }
            ++p;
        }
    }

    // Closes the file; a failing close records its code. Nothing open: no-op.
    void Close();

    // The last recorded code, 0 if none; clears it.
    int IOResult() noexcept
    {
        const int code = result_;
        result_ = 0;
        return code;
    }

private:
    static constexpr unsigned char kEndMark = 0x1A;
    static constexpr unsigned char kBlankMax = 0x20;
    static constexpr std::uint64_t kMaxMagnitude = 2147483647;
    static constexpr std::uint64_t kPowersOfTen[] = {1, 10, 100};

    static std::uint64_t LoadWord(const unsigned char* p) noexcept
    {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }

    // Number of leading bytes of `word` (first byte lowest) that are digits.
    static unsigned DigitRunLength(std::uint64_t word) noexcept
    {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHigh = 0x8080808080808080u;
        // Per byte without carries: the high bit of the sums tells b >= 0x3A
        // and b >= 0x30 for the low seven bits; a set high bit of b itself
        // is never a digit.
        const std::uint64_t low7 = word & ~kHigh;
        const std::uint64_t aboveNine = low7 + 0x46 * kOnes;
        const std::uint64_t atLeastZero = low7 + 0x50 * kOnes;
        const std::uint64_t notDigit = (aboveNine | ~atLeastZero | word) & kHigh;
        return static_cast<unsigned>(std::countr_zero(notDigit)) / 8;
    }

    // Value of the first `count` (0 to 8) digit bytes of `word`.
    static std::uint64_t DigitsValue(std::uint64_t word, unsigned count) noexcept
    {
        // Move the digits to the top, zeros below them: leading zeros.
        // Two half shifts, so that count 0 shifts everything out.
        std::uint64_t digits = word - 0x3030303030303030u;
        const unsigned shift = 4 * (8 - count);
        digits = (digits << shift) << shift;
        // Pairs, then fours, then eight digits.
        digits = digits * 10 + (digits >> 8);
        digits = ((digits & 0x000000FF000000FFu) * 0x000F424000000064u +
                  ((digits >> 16) & 0x000000FF000000FFu) * 0x0000271000000001u) >> 32;
        return digits;
    }

    // Keeps the unread bytes, fetches more behind them; false if none came.
    bool Refill();
    // Refills until the unread bytes hold a whole token and its stopping byte.
    void EnsureToken();
    // Collects and converts a token the fast path did not take.
    std::int32_t ReadTokenGeneral();
    // Fetches up to `size` bytes at `into` from the file or the memory.
    std::size_t Fetch(unsigned char* into, std::size_t size);
    // Makes the source of `size` bytes the one to read.
    void Start(std::uint64_t size);
    void Reset();
    // Puts the guard byte at end_, defined bytes after it.
    void MarkEnd() noexcept;
    void Record(int code) noexcept { result_ = code; }

    std::size_t maxBlock_;      // the largest block asked for
    std::size_t block_ = 0;     // the block for the current source
    std::size_t allocated_ = 0; // room in heap_ before its padding
    std::unique_ptr<unsigned char[]> heap_;
    unsigned char* base_;       // the buffer in use: inline_ or heap_
    unsigned char inline_[kInlineBlock + kPadding];
    const unsigned char* pos_;
    unsigned char* end_;
    bool sourceDone_ = true;  // the source has nothing more to give
    bool stopped_ = false;
    sys::UniqueFd file_;
    std::string_view memory_;  // the rest of the bytes when reading memory
    std::uint64_t fetched_ = 0;
    ReadProgress* progress_ = nullptr;
    LinePass pass_;
    int result_ = 0;
};

}  // namespace rtl
