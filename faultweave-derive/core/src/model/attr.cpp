// Reading the derive's helper attributes into an `AttrSet`, and printing the formatting-trait
// paths that generated bounds name.
#include "model/attr.h"
#include "format/format_args.h"
#include "model/diagnostics.h"
#include "token/text.h"

namespace fw {

FW_DEFINE_SPECIAL_MEMBERS(DisplayAttr);
FW_DEFINE_MOVES(AttrSet);

namespace {

// An error about a whole attribute covers it from `#` to `]`.
SpannedError attribute_error(const Attribute& attr, Text message) {
    return SpannedError(attr.range.first_span(), attr.range.last_span(), std::move(message));
}

// The opening delimiter of a list attribute, or the `=` of a name-value one.
Span first_token_after_path(const Attribute& attr) {
    if (attr.meta == Attribute::Meta::List) {
        return attr.list.buffer->at(attr.list.begin).tree->open;
    }
    return attr.eq_span;
}

// `#[source]` and `#[backtrace]` take no arguments; a second one on a node is a mistake.
Status read_marker(const Attribute& attr, const Attribute*& slot, std::string_view duplicate) {
    if (attr.meta != Attribute::Meta::Path) {
        return SpannedError(first_token_after_path(attr), diag::unexpected_token_in_attribute);
    }
    if (slot) return attribute_error(attr, Text(duplicate));
    slot = &attr;
    return Ok{};
}

// Only the bare `#[from]` counts; its list and name-value forms are passed over without a word.
Status read_from(const Attribute& attr, const Attribute*& slot) {
    if (attr.meta != Attribute::Meta::Path) return Ok{};
    if (slot) return attribute_error(attr, diag::duplicate_from);
    slot = &attr;
    return Ok{};
}

Result<DisplayAttr> parse_display_form(const Attribute& attr, ParseStream& content) {
    FW_TRY_ASSIGN(LitStr format, parse_lit_str(content));
    // Nothing, or one comma and nothing, after the literal leaves no arguments.
    TokenStream args;
    if (content.is_empty() || content.peek_trailing_comma()) {
        if (!content.is_empty()) content.next_tree();
    } else {
        FW_TRY_ASSIGN(args, parse_format_args(content, false));
    }
    DisplayAttr display;
    display.syntax = &attr;
    display.format = std::move(format);
    display.args = std::move(args);
    return display;
}

}  // namespace

Result<AttrSet> AttrSet::collect(const List<Attribute>& attrs) {
    AttrSet set;
    for (const Attribute& attr : attrs) {
        if (attr.path_is("error")) {
            FW_TRY(set.read_error_attr(attr));
        } else if (attr.path_is("source")) {
            FW_TRY(read_marker(attr, set.source, diag::duplicate_source));
        } else if (attr.path_is("backtrace")) {
            FW_TRY(read_marker(attr, set.backtrace, diag::duplicate_backtrace));
        } else if (attr.path_is("from")) {
            FW_TRY(read_from(attr, set.from));
        }
    }
    return set;
}

Status AttrSet::read_error_attr(const Attribute& attr) {
    return parse_attr_args(attr, [&](ParseStream& content) {
        return parse_error_content(attr, display, transparent, content);
    });
}

Status parse_error_content(const Attribute& attr, Boxed<DisplayAttr>& display,
                           std::optional<TransparentAttr>& transparent, ParseStream& content) {
    Lookahead1 lookahead(content);
    if (lookahead.peek(peek_lit_str(content), "string literal")) {
        Result<DisplayAttr> parsed = parse_display_form(attr, content);
        if (!parsed.ok()) return std::move(parsed).error();
        // Checked only now, so that a faulty argument of a second attribute is what gets reported.
        if (display) return attribute_error(attr, diag::duplicate_display);
        display = std::move(*parsed);
        return Ok{};
    }
    if (lookahead.peek(TransparentKeyword::peek(content), TransparentKeyword::display())) {
        FW_TRY_ASSIGN(TransparentKeyword keyword, TransparentKeyword::parse(content));
        if (transparent) return attribute_error(attr, diag::duplicate_transparent);
        transparent = TransparentAttr{&attr, keyword.span};
        return Ok{};
    }
    return lookahead.error();
}

std::optional<Span> display_span(const AttrSet& attrs) {
    if (attrs.display) return attrs.display->format.span();
    if (attrs.transparent) return attrs.transparent->keyword_span;
    return std::nullopt;
}

bool TransparentKeyword::peek(const ParseStream& input) { return input.peek_ident("transparent"); }

Result<TransparentKeyword> TransparentKeyword::parse(ParseStream& input) {
    if (!peek(input)) return input.error(diag::expected_transparent);
    return TransparentKeyword{input.next_tree().span};
}

namespace {

// In the order of `FormatTrait`.
constexpr StaticText kFormatTraitNames[] = {
    "Debug",    "Display", "Octal",    "LowerHex", "UpperHex",
    "Pointer",  "Binary",  "LowerExp", "UpperExp",
};

}  // namespace

void append_format_trait(FormatTrait trait, TokenStream& out) {
    out.punct("::").ident("core").punct("::").ident("fmt").punct("::");
    out.ident(kFormatTraitNames[static_cast<size_t>(trait)]);
}

TokenStream format_trait_tokens(FormatTrait trait) {
    TokenStream out;
    append_format_trait(trait, out);
    return out;
}

std::string_view format_trait_text(FormatTrait trait) {
    constexpr std::string_view kTexts[] = {
        ":: core :: fmt :: Debug",    ":: core :: fmt :: Display",  ":: core :: fmt :: Octal",
        ":: core :: fmt :: LowerHex", ":: core :: fmt :: UpperHex", ":: core :: fmt :: Pointer",
        ":: core :: fmt :: Binary",   ":: core :: fmt :: LowerExp", ":: core :: fmt :: UpperExp",
    };
    // Counted by size rather than with std::size, whose <iterator> costs this file's compile
    // more than everything else it includes.
    static_assert(sizeof kTexts / sizeof kTexts[0] ==
                  sizeof kFormatTraitNames / sizeof kFormatTraitNames[0]);
    return kTexts[static_cast<size_t>(trait)];
}

}  // namespace fw
