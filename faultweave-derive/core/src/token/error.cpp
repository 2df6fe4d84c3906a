// Spanned errors, printed as the compile_error! invocations the compiler reports.
#include "token/error.h"

#include <utility>  // std::move

namespace fw {

SpannedError::SpannedError(Span span, Text message)
    : SpannedError(span, span, std::move(message)) {}
SpannedError::SpannedError(Span start, Span end, Text message) {
    messages_.push_back(ErrorMessage{start, end, std::move(message)});
}
SpannedError::SpannedError(const SpannedError& other) = default;
SpannedError::SpannedError(SpannedError&& other) noexcept = default;
SpannedError& SpannedError::operator=(const SpannedError& other) = default;
SpannedError& SpannedError::operator=(SpannedError&& other) noexcept = default;
SpannedError::~SpannedError() = default;

void SpannedError::combine(SpannedError other) {
    for (ErrorMessage& message : other.messages_) messages_.push_back(std::move(message));
}

// The compiler underlines an invocation from its first token to its last, so the path carries
// the start span and `!` with the brace group the end span.
TokenStream SpannedError::to_compile_error() const {
    TokenStream out;
    for (const ErrorMessage& m : messages_) {
        out.punct("::", m.start).ident("core", m.start).punct("::", m.start);
        out.ident("compile_error", m.start).punct("!", m.end);
        out.braces(TokenStream().string_literal(m.message, m.start), m.end);
    }
    return out;
}

void internal_error(std::string_view message) { throw InternalError{Text(message)}; }

}  // namespace fw
