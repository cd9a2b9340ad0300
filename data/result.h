// How every function below the windows reports failure: a value, or a one-line message saying why
// there is none, with the class of the failure that the tools turn into an exit code. No exception
// crosses a library's interface (a failed allocation aside, which ends the program as anywhere
// else).
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace alpharange {

// What kind of refusal: the input was not understood (usage), or it was understood and the
// calculation or the write refused it.
enum class ErrorClass { Refused, Usage };

// A refusal: one line of plain English that names what is wrong (the argument, the table, the
// range it must lie in), e.g. "5000 MeV is outside the table of WATER, LIQUID (0.001 to 1000 MeV)".
struct Error {
    explicit Error(std::string text, ErrorClass kind = ErrorClass::Refused)
        : message(std::move(text)), errorClass(kind) {}
    std::string message;
    ErrorClass errorClass;
};

// Ends the program with a message on standard error: a value asked of a Result that holds none.
[[noreturn]] void ValueOfError(const std::string& message);

template <class T>
class Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : error_(std::move(error.message)), errorClass_(error.errorClass) {}

    bool ok() const noexcept { return value_.has_value(); }
    explicit operator bool() const noexcept { return ok(); }

    // The value; asking for it when !ok() ends the program with the message, rather than reading
    // what is not there.
    const T& value() const& { return *Checked(); }
    T& value() & { return *Checked(); }
    T&& value() && { return std::move(*Checked()); }
    const T* operator->() const { return &*Checked(); }
    T* operator->() { return &*Checked(); }
    const T& operator*() const& { return *Checked(); }

    // The message; "" when ok().
    const std::string& error() const noexcept { return error_; }
    ErrorClass errorClass() const noexcept { return errorClass_; }
    // The refusal itself, to pass on; only when !ok().
    Error failure() const { return Error(error_, errorClass_); }

  private:
    const std::optional<T>& Checked() const {
        if (!value_) [[unlikely]]
            ValueOfError(error_);
        return value_;
    }
    std::optional<T>& Checked() {
        if (!value_) [[unlikely]]
            ValueOfError(error_);
        return value_;
    }
    std::optional<T> value_;
    std::string error_;
    ErrorClass errorClass_ = ErrorClass::Refused;
};

// The outcome of a step that gives nothing but success: Result<void>{} or an Error.
template <>
class Result<void> {
  public:
    Result() = default;
    Result(Error error)
        : failed_(true), error_(std::move(error.message)), errorClass_(error.errorClass) {}

    bool ok() const noexcept { return !failed_; }
    explicit operator bool() const noexcept { return ok(); }
    const std::string& error() const noexcept { return error_; }
    ErrorClass errorClass() const noexcept { return errorClass_; }
    Error failure() const { return Error(error_, errorClass_); }

  private:
    bool failed_ = false;
    std::string error_;
    ErrorClass errorClass_ = ErrorClass::Refused;
};

}  // namespace alpharange
