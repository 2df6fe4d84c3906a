// Spanned errors and their printing as compile_error! invocations.
#include "token/error.h"

namespace fw {

void SpannedError::combine(SpannedError other) {
    for (ErrorMessage& message : other.messages_) messages_.push_back(std::move(message));
}

TokenStream SpannedError::to_compile_error() const {
    TokenStream out;
    for (const ErrorMessage& m : messages_) {
        // The compiler underlines from the first token of the invocation to its last, so the path
        // takes the start span and `!` with the brace group the end span.
        out.punct("::", m.start).ident("core", m.start).punct("::", m.start);
        out.ident("compile_error", m.start).punct("!", m.end);
        TokenStream message;
        message.string_literal(m.message, m.start);
        out.braces(std::move(message), m.end);
    }
    return out;
}

void internal_error(std::string_view message) { throw InternalError{std::string(message)}; }

}  // namespace fw
