#pragma once

// The program's failures. Every command runs under one guard that shows the
// message of whatever it throws in the application's error box.

#include <exception>
#include <string>
#include <utility>

namespace rtl {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}

    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A text that is not an integer was handed to the entry conversion.
class EConvertError final : public Exception {
public:
    using Exception::Exception;
};

// A list refused an item.
class EStringListError final : public Exception {
public:
    using Exception::Exception;
};

// A file operation failed after the file was opened; carries the numbered code.
class EInOutError final : public Exception {
public:
    EInOutError(int code, std::string message)
        : Exception(std::move(message)), ErrorCode(code) {}

    int ErrorCode;
};

}  // namespace rtl
