// How every function of the calculation library reports failure: a value, or a one-line message
// saying why there is none. No exception crosses the library's interface (a failed allocation
// aside, which ends the program as anywhere else).
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace alpharange::calc {

// A refusal: one line of plain English that names what is wrong (the argument, the table, the
// range it must lie in), e.g. "5000 MeV is outside the table of WATER, LIQUID (0.001 to 1000 MeV)".
struct Error {
    std::string message;
};

template <class T>
class Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : error_(std::move(error.message)) {}

    bool ok() const noexcept { return value_.has_value(); }
    explicit operator bool() const noexcept { return ok(); }

    // The value; only when ok().
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    const T* operator->() const { return &*value_; }
    T* operator->() { return &*value_; }
    const T& operator*() const& { return *value_; }

    // The message; "" when ok().
    const std::string& error() const noexcept { return error_; }

  private:
    std::optional<T> value_;
    std::string error_;
};

}  // namespace alpharange::calc
