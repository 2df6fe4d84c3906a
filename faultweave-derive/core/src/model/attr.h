// Helper attributes: reading `#[error(...)]`, `#[source]`, `#[from]` and `#[backtrace]` into an
// `AttrSet`, and printing of `FormatTrait`.
#pragma once

#include <cstdint>      // uint8_t, uint32_t
#include <optional>     // the transparent form an attribute set may lack
#include <string_view>  // TransparentKeyword::display
#include <utility>      // std::pair, FieldTraits' entries

#include "model/sorted_set.h"       // FieldTraits
#include "token/boxed.h"            // AttrSet::display
#include "syntax/nodes.h"           // Attribute
#include "syntax/parse_stream.h"    // ParseStream
#include "syntax/parser.h"          // LitStr
#include "token/error.h"            // Result, Status
#include "token/list.h"             // the attribute list
#include "token/special_members.h"  // FW_DECLARE_SPECIAL_MEMBERS
#include "token/token.h"            // TokenStream, Span

namespace fw {

// The formatting traits, in their sort order.
enum class FormatTrait : uint8_t {
    Debug, Display, Octal, LowerHex, UpperHex, Pointer, Binary, LowerExp, UpperExp,
};
// Appends `::core::fmt::Name`, every token at the call site.
void append_format_trait(FormatTrait trait, TokenStream& out);
TokenStream format_trait_tokens(FormatTrait trait);
// The canonical text of those tokens (`to_string`), known without making them.
std::string_view format_trait_text(FormatTrait trait);

// (field position, trait) pairs, unique, ordered by position, then by trait.
using FieldTraits = SortedSet<std::pair<uint32_t, FormatTrait>>;

struct FieldInput;

// One `#[error("format", args...)]`.
struct DisplayAttr {
    FW_DECLARE_SPECIAL_MEMBERS(DisplayAttr);
    const Attribute* syntax = nullptr;
    LitStr format;
    TokenStream args;  // normally starts with the comma after the format string
    // Set by the format rewrite (format/fmt.h); the attribute reader leaves them empty.
    FieldTraits field_traits;
    bool needs_format_args = false;
    bool uses_as_display = false;

    DisplayAttr clone() const { return *this; }
    // Rewrites the field shorthands of the format string against `fields`, records the traits
    // they ask of those fields, and decides `needs_format_args`. Never fails: a format string the
    // rewrite cannot follow is left as written. Defined in format/fmt.cpp.
    void rewrite_format(const List<FieldInput>& fields);
};

// One `#[error(transparent)]`.
struct TransparentAttr {
    const Attribute* syntax = nullptr;
    Span keyword_span;
};

// The helper attributes of one struct, enum, variant or field.
struct AttrSet {
    FW_DECLARE_SPECIAL_MEMBERS(AttrSet);
    Boxed<DisplayAttr> display;
    const Attribute* source = nullptr;
    const Attribute* backtrace = nullptr;
    const Attribute* from = nullptr;
    std::optional<TransparentAttr> transparent;

    static Result<AttrSet> collect(const List<Attribute>& attrs);
    Status read_error_attr(const Attribute& attr);
};

// The span of the display format literal, else of the `transparent` keyword, else none.
std::optional<Span> display_span(const AttrSet& attrs);

Status parse_error_content(const Attribute& attr, Boxed<DisplayAttr>& display,
                           std::optional<TransparentAttr>& transparent, ParseStream& content);

// The identifier `transparent` inside `#[error(...)]`.
struct TransparentKeyword {
    Span span;
    static bool peek(const ParseStream& input);
    static Result<TransparentKeyword> parse(ParseStream& input);
    static constexpr std::string_view display() { return "`transparent`"; }
};

}  // namespace fw
