// Failures as values. Everything the user can get wrong ends in a `SpannedError`, returned up the
// call chain inside a `Result`; broken invariants are `InternalError` exceptions, caught only at
// the extern "C" boundary.
#pragma once

#include <cstddef>      // size_t
#include <new>          // placement new in Result
#include <string_view>  // internal_error
#include <utility>      // std::move, std::forward

#include "token/list.h"   // SpannedError::messages_
#include "token/text.h"   // ErrorMessage::message
#include "token/token.h"  // Span, TokenStream

namespace fw {

struct ErrorMessage {
    Span start;
    Span end;
    Text message;
};

// One or more messages, each covering the source from `start` to `end`.
class SpannedError {
public:
    SpannedError(Span span, Text message);
    SpannedError(Span start, Span end, Text message);
    // Errors travel up through every Result of the parser and the model: out of line, so that
    // each of those returns compiles a call.
    SpannedError(const SpannedError& other);
    SpannedError(SpannedError&& other) noexcept;
    SpannedError& operator=(const SpannedError& other);
    SpannedError& operator=(SpannedError&& other) noexcept;
    ~SpannedError();

    const List<ErrorMessage>& messages() const { return messages_; }
    const Text& message() const { return messages_.front().message; }
    void combine(SpannedError other);

    // One `::core::compile_error! { "message" }` per message: the start span on the path tokens,
    // the end span on `!` and the brace group, so the compiler underlines the whole range.
    TokenStream to_compile_error() const;

private:
    List<ErrorMessage> messages_;
};

// A failure in a piece of text before it has spans (a literal, an escape, an identifier read
// from a string): the bytes [begin, end) it is about and its message. The lexer turns it into a
// SpannedError; the token layer reports nothing in any other shape.
struct LexFailure {
    size_t begin = 0;
    size_t end = 0;
    Text message;
};

// A broken invariant. The message is one of the standard panic texts; the bridge turns it into a
// panic on the Rust side. No input may lead here.
struct InternalError {
    Text message;
};

[[noreturn]] void internal_error(std::string_view message);
[[noreturn]] inline void unreachable() { internal_error("internal error: entered unreachable code"); }

struct Ok {};

// Either a value or one failure: a `SpannedError`, or in the token layer a `LexFailure`. A tagged
// union rather than `std::variant`, which every unit would instantiate for every node type at a
// cost in compile time that buys nothing here.
template <class T, class E = SpannedError>
class [[nodiscard]] Result {
public:
    Result(T&& value) : value_(std::move(value)), ok_(true) {}
    Result(const T& value) : value_(value), ok_(true) {}
    Result(E error) : error_(std::move(error)), ok_(false) {}
    Result(Result&& other) noexcept : ok_(other.ok_) { construct_from(std::move(other)); }
    Result(const Result& other) : ok_(other.ok_) { construct_from(other); }
    Result& operator=(Result&& other) noexcept {
        if (this != &other) {
            destroy();
            ok_ = other.ok_;
            construct_from(std::move(other));
        }
        return *this;
    }
    Result& operator=(const Result& other) {
        if (this != &other) {
            destroy();
            ok_ = other.ok_;
            construct_from(other);
        }
        return *this;
    }
    ~Result() { destroy(); }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }

    T& value() & { return checked_value(); }
    const T& value() const& { return const_cast<Result*>(this)->checked_value(); }
    T&& value() && { return std::move(checked_value()); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const E& error() const& { return const_cast<Result*>(this)->checked_error(); }
    E&& error() && { return std::move(checked_error()); }

private:
    T& checked_value() {
        if (!ok_) internal_error("called `Result::unwrap()` on an `Err` value");
        return value_;
    }
    E& checked_error() {
        if (ok_) internal_error("called `Result::unwrap_err()` on an `Ok` value");
        return error_;
    }
    // `ok_` already says which member `other` holds.
    template <class Other>
    void construct_from(Other&& other) {
        if (ok_) {
            ::new (static_cast<void*>(&value_)) T(std::forward<Other>(other).value_);
        } else {
            ::new (static_cast<void*>(&error_)) E(std::forward<Other>(other).error_);
        }
    }
    void destroy() {
        if (ok_) {
            value_.~T();
        } else {
            error_.~E();
        }
    }

    union {
        T value_;
        E error_;
    };
    bool ok_;
};

using Status = Result<Ok>;
// What the readers of the token layer return.
template <class T>
using LexResult = Result<T, LexFailure>;

}  // namespace fw

#define FW_CONCAT_IMPL(a, b) a##b
#define FW_CONCAT(a, b) FW_CONCAT_IMPL(a, b)

// Returns the error of a failed Result from the enclosing function, which must itself return a
// Result (or Status) with the same kind of error.
#define FW_TRY(expr)                                  \
    do {                                              \
        auto&& fw_try_result_ = (expr);               \
        if (!fw_try_result_.ok())                     \
            return std::move(fw_try_result_).error(); \
    } while (0)

// Stores the value of a successful Result in `target`, or returns its error. The temporary is
// named uniquely per use, so `target` may be a declaration (`auto x`, `Type ty`) or any lvalue
// (`field.ident`, `item.generics`), and several uses may share one scope.
#define FW_TRY_ASSIGN(target, expr) \
    FW_TRY_ASSIGN_IMPL(FW_CONCAT(fw_try_, __COUNTER__), target, expr)
#define FW_TRY_ASSIGN_IMPL(tmp, target, expr)  \
    auto tmp = (expr);                          \
    if (!tmp.ok()) return std::move(tmp).error(); \
    target = std::move(tmp).value()
