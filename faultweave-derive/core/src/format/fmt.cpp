// Format-string rewriting: the field shorthands of a display format string (`{0}`, `{name}`,
// `{r#name}`, with or without a spec) become references to named arguments of the generated
// `write!`, bound to the locals that the generated `fmt` method binds every field to. A text that
// cannot be followed is left exactly as written, so the compiler reports on it in the user's own
// terms.
#include "format/fmt.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "format/named_args.h"
#include "model/ast.h"
#include "model/attr.h"
#include "token/list.h"
#include "token/scan.h"
#include "token/text.h"
#include "token/unicode.h"

namespace fw {
namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool is_ascii_ident_char(char c) {
    return is_ascii_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Whether an identifier starts at the front of `text`, by the language's rules (`größe` is one).
bool starts_ident(std::string_view text) {
    size_t len = 0;
    return is_ident_start(decode_utf8(text, 0, &len));
}


// Decimal digits as an unsigned 32-bit value, leading zeros allowed; none when it does not fit.
std::optional<uint32_t> parse_index(std::string_view digits) {
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// Only the last character of the format spec counts: `{a:#x}` is LowerHex, `{a:x?}` Debug.
FormatTrait trait_for_spec(std::string_view spec) {
    if (spec.empty()) return FormatTrait::Display;
    switch (spec.back()) {
        case '?': return FormatTrait::Debug;
        case 'o': return FormatTrait::Octal;
        case 'x': return FormatTrait::LowerHex;
        case 'X': return FormatTrait::UpperHex;
        case 'p': return FormatTrait::Pointer;
        case 'b': return FormatTrait::Binary;
        case 'e': return FormatTrait::LowerExp;
        case 'E': return FormatTrait::UpperExp;
        default: return FormatTrait::Display;
    }
}

// A named argument cannot be raw, so a raw binding `r#type` is passed as `r_type`.
Ident argument_name(const Ident& binding) {
    std::string_view text = binding.text;
    if (!text.starts_with("r#")) return binding;
    return Ident{"r_" + Text(text.substr(2)), binding.span};
}

// The walk over one format text. Everything is built aside and handed to the attribute only when
// the walk completes, so a stop leaves the attribute as it was.
class Rewrite {
public:
    Rewrite(const DisplayAttr& attr, const List<FieldInput>& fields)
        : fields_(fields),
          span_(attr.format.span()),
          rest_(attr.format.value),
          trailing_comma_(!attr.args.empty() && attr.args.back().is_punct(',')) {
        // Most attributes have no arguments of their own, and then name none.
        if (!attr.args.empty()) {
            BufferedParseStream own_args(attr.args);
            names_ = scan_named_args(own_args);
        }
    }

    // Walks the text; false when it stops.
    bool run() {
        for (;;) {
            size_t open = rest_.find('{');
            if (open == std::string_view::npos) return true;
            take_text(open + 1);
            if (rest_.starts_with('{')) {
                take_text(1);  // an escaped brace
                continue;
            }
            if (rest_.empty() || !placeholder()) return false;
        }
    }

    void complete(DisplayAttr& attr) {
        take_text(rest_.size());
        // A text the walk left as it was (no shorthand, or each named as its binding) keeps its
        // token when that is how the text would be quoted anyway.
        if (out_ != attr.format.value || !is_quoted_string(attr.format.token.text, out_)) {
            attr.format = LitStr{TokenTree::literal(quote_string(out_), span_), out_};
        }
        attr.args.append(std::move(added_));
        attr.field_traits = std::move(traits_);
        attr.uses_as_display = as_display_used_;
    }

private:
    void take_text(size_t n) {
        out_.append(rest_.substr(0, n));
        rest_.remove_prefix(n);
    }

    std::optional<uint32_t> position_of(const FieldMember& member) const {
        for (size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i].member == member) return static_cast<uint32_t>(i);
        return std::nullopt;
    }

    // A named shorthand names the field of that identifier; a plain one also the field declared
    // raw (`{type}` the field `r#type`, since `type` alone cannot be written as a binding).
    std::optional<uint32_t> position_of_name(const Text& name) const {
        std::optional<uint32_t> exact = position_of(FieldMember::named_member(Ident{name, span_}));
        if (exact || name.view().starts_with("r#")) return exact;
        return position_of(FieldMember::named_member(Ident{"r#" + name, span_}));
    }

    // Right after a `{`; false when the walk must stop.
    bool placeholder() {
        char first = rest_.front();
        if (is_ascii_digit(first)) {
            std::string_view digits = read_digit_run(rest_);
            std::optional<uint32_t> index = parse_index(digits);
            if (!index) return false;
            std::optional<uint32_t> position = position_of(FieldMember::positional(*index, span_));
            if (!position) {
                out_.append(digits);  // a positional argument of the attribute's own
                return true;
            }
            return shorthand(positional_binding(*index, span_), position);
        }
        if (starts_ident(rest_)) {
            std::optional<Ident> ident = read_ident_run(rest_);
            if (!ident) return false;
            std::optional<uint32_t> position = position_of_name(ident->text);
            // A field's binding is the derive's, spelled as the field is declared and made with
            // call-site hygiene; any other name is the user's, resolved where the format string
            // was written.
            if (position) {
                return shorthand(Ident{fields_[*position].member.ident.text, Span::located_at(span_)},
                                 position);
            }
            ident->span = span_;
            return shorthand(*ident, position);
        }
        return true;  // `{}`, `{:?}`, `{ 0}`: no shorthand; the walk goes on from this character
    }

    bool shorthand(const Ident& binding, std::optional<uint32_t> position) {
        if (position) {
            size_t close = rest_.find('}');
            if (close == std::string_view::npos) return false;
            traits_.insert({*position, trait_for_spec(rest_.substr(0, close))});
        }
        append_argument(binding, position.has_value());
        return true;
    }

    // The first use of a name decides its argument, `.as_display()` included; a name that the
    // attribute binds itself is never appended.
    void append_argument(const Ident& binding, bool names_field) {
        Ident name = argument_name(binding);
        out_.append(name.text);
        if (!names_.insert(name.text)) return;
        if (!trailing_comma_) added_.punct(",", span_);
        added_.ident(name.text, span_).punct("=", span_);
        binding.append_to(added_);
        if (names_field && rest_.starts_with('}')) {
            added_.punct(".", span_).ident("as_display", span_).parens(TokenStream{}, span_);
            as_display_used_ = true;
        }
        trailing_comma_ = false;
    }

    const List<FieldInput>& fields_;
    Span span_;              // of the format literal: every token made here carries it
    std::string_view rest_;  // the text not yet walked
    Text out_;
    NamedArgSet names_;
    // The arguments the walk names, appended to the attribute's own when it completes.
    TokenStream added_;
    bool trailing_comma_;
    FieldTraits traits_;
    bool as_display_used_ = false;
};

}  // namespace

std::string_view read_digit_run(std::string_view& rest) {
    size_t n = 0;
    while (n < rest.size() && is_ascii_digit(rest[n])) ++n;
    std::string_view digits = rest.substr(0, n);
    rest.remove_prefix(n);
    return digits;
}

std::optional<Ident> read_ident_run(std::string_view& rest) {
    const bool raw = rest.starts_with("r#");
    size_t n = raw ? 2 : 0;
    while (n < rest.size() && is_ascii_ident_char(rest[n])) ++n;
    const bool ascii = n == rest.size() || static_cast<unsigned char>(rest[n]) < 0x80;
    size_t len = 0;
    while (n < rest.size() && is_ident_continue(decode_utf8(rest, n, &len))) n += len;
    std::string_view text = rest.substr(0, n);
    rest.remove_prefix(n);
    // ASCII letters, digits and `_` that do not begin with a digit are an identifier as they
    // stand; the rest is left to the scanner.
    if (ascii && !raw && n > 0 && !is_ascii_digit(text[0])) {
        return Ident{Text(text), Span::call_site()};
    }
    LexResult<Text> ident = scan_single_ident(text);
    if (!ident.ok()) return std::nullopt;
    return Ident{std::move(ident).value(), Span::call_site()};
}

void DisplayAttr::rewrite_format(const List<FieldInput>& fields) {
    // A brace, even one the walk cannot follow, or an argument of its own makes the text a format
    // string for `write!`; only a plain text can go to `write_str`.
    const Text& text = format.value;
    needs_format_args = !args.empty() || text.view().find('{') != std::string_view::npos ||
                        text.view().find('}') != std::string_view::npos;
    Rewrite rewrite(*this, fields);
    if (rewrite.run()) rewrite.complete(*this);
}

}  // namespace fw
