// Outer attributes: `#[path]`, `#[path(...)]` (any delimiter) and `#[path = value]`, and the
// error of the attribute-argument operation for the forms without arguments.
#include "syntax/grammar.h"
#include "syntax/parser.h"
#include "token/parse_diagnostics.h"

namespace fw {
namespace grammar {
namespace {

// The content of the brackets, seen through an invisible group when a macro substituted the
// whole attribute (`#[$meta]`).
ParseStream attribute_content(ParseStream& input) {
    ParseStream content = input.enter_group();
    if (content.peek_group(Delimiter::None) && !content.peek(1)) {
        return content.enter_group();
    }
    return content;
}

Status parse_meta(ParseStream& content, Attribute& attr) {
    FW_TRY_ASSIGN(attr.path, parse_mod_path(content));
    const TokenTree* next = content.peek();
    if (next && next->is_group() && next->delimiter != Delimiter::None) {
        const uint32_t start = content.position();
        attr.meta = Attribute::Meta::List;
        attr.delimiter = next->delimiter;
        content.next_tree();
        attr.list = content.range_from(start);
    } else if (content.peek_punct('=')) {
        attr.meta = Attribute::Meta::NameValue;
        attr.eq_span = content.next_tree().span;
        const uint32_t start = content.position();
        FW_TRY(parse_expr(content));
        attr.value = content.range_from(start);
    }
    return content.expect_end();
}

Status parse_outer_attribute(ParseStream& input, Attribute& attr) {
    const uint32_t start = input.position();
    input.next_tree();  // `#`
    ParseStream content = attribute_content(input);
    FW_TRY(parse_meta(content, attr));
    attr.range = input.range_from(start);
    return Ok{};
}

// The path as written in source, segments joined by `::`.
Text path_text(const Path& path) {
    Text text = path.leading_colon ? "::" : "";
    for (size_t i = 0; i < path.segments.size(); ++i) {
        if (i > 0) text += "::";
        text += path.segments[i].ident.text;
    }
    return text;
}

}  // namespace
}  // namespace grammar

Result<List<Attribute>> parse_outer_attributes(ParseStream& input) {
    List<Attribute> attrs;
    while (input.peek_punct('#') && input.peek_group(Delimiter::Bracket, 1)) {
        FW_TRY(grammar::parse_outer_attribute(input, attrs.emplace_back()));
    }
    return attrs;
}

SpannedError attr_args_form_error(const Attribute& attr) {
    const Text usage = Text(attr.style == Attribute::Style::Inner ? "#!" : "#") +
                              "[" + grammar::path_text(attr.path) + "(...)]";
    if (attr.meta == Attribute::Meta::NameValue) {
        return SpannedError(attr.eq_span, diag::expected_parentheses_usage + usage);
    }
    return SpannedError(attr.path.range.first_span(), attr.path.range.last_span(),
                        diag::expected_attribute_arguments + usage);
}

}  // namespace fw
