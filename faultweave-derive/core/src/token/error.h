// Failures as values. Everything the user can get wrong ends in a `SpannedError`, returned up the
// call chain inside a `Result`; broken invariants are `InternalError` exceptions, caught only at
// the extern "C" boundary.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "token/token.h"

namespace fw {

struct ErrorMessage {
    Span start;
    Span end;
    std::string message;
};

// One or more messages, each covering the source from `start` to `end`.
class SpannedError {
public:
    SpannedError(Span span, std::string message) : SpannedError(span, span, std::move(message)) {}
    SpannedError(Span start, Span end, std::string message) {
        messages_.push_back(ErrorMessage{start, end, std::move(message)});
    }

    const std::vector<ErrorMessage>& messages() const { return messages_; }
    const std::string& message() const { return messages_.front().message; }
    void combine(SpannedError other);

    // One `::core::compile_error! { "message" }` per message: the start span on the path tokens,
    // the end span on `!` and the brace group, so the compiler underlines the whole range.
    TokenStream to_compile_error() const;

private:
    std::vector<ErrorMessage> messages_;
};

// A broken invariant. The message is one of the standard panic texts; the bridge turns it into a
// panic on the Rust side. No input may lead here.
struct InternalError {
    std::string message;
};

[[noreturn]] void internal_error(std::string_view message);
[[noreturn]] inline void unreachable() { internal_error("internal error: entered unreachable code"); }

struct Ok {};

// Either a value or one `SpannedError`.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(SpannedError error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return checked_value(); }
    const T& value() const& { return const_cast<Result*>(this)->checked_value(); }
    T&& value() && { return std::move(checked_value()); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const SpannedError& error() const& { return const_cast<Result*>(this)->checked_error(); }
    SpannedError&& error() && { return std::move(checked_error()); }

private:
    T& checked_value() {
        if (v_.index() != 0) internal_error("called `Result::unwrap()` on an `Err` value");
        return std::get<0>(v_);
    }
    SpannedError& checked_error() {
        if (v_.index() != 1) internal_error("called `Result::unwrap_err()` on an `Ok` value");
        return std::get<1>(v_);
    }

    std::variant<T, SpannedError> v_;
};

using Status = Result<Ok>;

}  // namespace fw

// Returns the error of a failed Result from the enclosing function, which must itself return a
// Result or Status.
#define FW_TRY(expr)                                  \
    do {                                              \
        auto&& fw_try_result_ = (expr);               \
        if (!fw_try_result_.ok())                     \
            return std::move(fw_try_result_).error(); \
    } while (0)

// Declares `var` from the value of a successful Result, or returns its error.
#define FW_TRY_ASSIGN(var, expr)                      \
    auto fw_try_##var = (expr);                       \
    if (!fw_try_##var.ok())                           \
        return std::move(fw_try_##var).error();       \
    var = std::move(fw_try_##var).value()
