// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way the core says how an operation ended: a Result holds its value, or an Error (what
// kind of failure, and the reason in words). Files, pictures, PDF files and ADJ files all answer
// so; the document and the converter turn an Error into the user's message at the edge.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace orvane {

// What kind of failure an Error is: the kinds the messages the user sees tell apart.
enum class ErrorKind {
    CannotOpen,        // a file that cannot be opened or read: unreadable, not a regular file,
                       // malformed or unsupported (the detail says which)
    Missing,           // there is no file of that name (or a folder on the way is missing)
    UnsupportedDepth,  // a BMP file of 1 to 7 or 9 to 15 bits a pixel
    OutOfMemory,       // a picture too large for memory, or an allocation that failed
    JpegRead,          // a JPEG file that cannot be read, whatever the reason
    WriteFailed,       // a file that could not be created or written
};

struct Error {
    ErrorKind kind = ErrorKind::CannotOpen;
    std::string detail;  // the reason in words, for the converter's lines and for logs
};

// A value of T, or the Error that stopped it from being made.
template <typename T>
class Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only when ok().
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    // The failure; only when !ok().
    const Error& error() const { return std::get<1>(state_); }

private:
    std::variant<T, Error> state_;
};

// An operation that makes no value: it succeeded, or an Error says why not.
template <>
class Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *error_; }

private:
    std::optional<Error> error_;
};

}  // namespace orvane
