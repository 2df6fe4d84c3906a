// Keywords and the small token tests that every part of the parser uses.
#include "syntax/grammar.h"
#include "syntax/parser.h"

namespace fw {
namespace grammar {
namespace {

// Strict keywords, then the reserved ones. `gen` is left out: it is reserved only from the 2024
// edition on, and earlier crates name fields and variants with it.
constexpr std::string_view kReservedKeywords[] = {
    "as", "break", "const", "continue", "crate", "else", "enum", "extern", "false", "fn",
    "for", "if", "impl", "in", "let", "loop", "match", "mod", "move", "mut", "pub", "ref",
    "return", "self", "Self", "static", "struct", "super", "trait", "true", "type", "unsafe",
    "use", "where", "while", "async", "await", "dyn",
    "abstract", "become", "box", "do", "final", "macro", "override", "priv", "typeof",
    "unsized", "virtual", "yield", "try",
};

// Keywords that may still name a path segment.
constexpr std::string_view kSegmentKeywords[] = {
    "self", "Self", "super", "crate", "async", "await", "dyn", "try",
};

template <size_t N>
bool contains(const std::string_view (&table)[N], std::string_view text) {
    for (std::string_view entry : table) {
        if (entry == text) return true;
    }
    return false;
}

}  // namespace
}  // namespace grammar

bool is_reserved_keyword(std::string_view text) {
    return grammar::contains(grammar::kReservedKeywords, text);
}

namespace grammar {

Status check_depth(const ParseStream& input, unsigned depth) {
    if (depth > kMaxNesting) return SpannedError(input.span(), "type nested too deeply");
    return Ok{};
}

bool peek_colon2(const ParseStream& input, unsigned n) {
    const TokenTree* first = input.peek(n);
    return first && first->is_punct(':') && first->spacing == Spacing::Joint &&
           input.peek_punct(':', n + 1);
}

bool peek_single_colon(const ParseStream& input, unsigned n) {
    return input.peek_punct(':', n) && !peek_colon2(input, n);
}

bool is_segment_ident(const TokenTree& tree) {
    if (!tree.is_ident() || tree.text == "_") return false;
    return !is_reserved_keyword(tree.text) || contains(kSegmentKeywords, tree.text);
}

bool peek_segment_ident(const ParseStream& input, unsigned n) {
    const TokenTree* tree = input.peek(n);
    return tree && is_segment_ident(*tree);
}

bool is_name_ident(const TokenTree& tree) {
    return tree.is_ident() && tree.text != "_" && !is_reserved_keyword(tree.text);
}

Ident take_ident(ParseStream& input) {
    const TokenTree& tree = input.next_tree();
    return Ident{tree.text, tree.span};
}

Result<Ident> parse_name(ParseStream& input) {
    const TokenTree* tree = input.peek();
    if (tree && is_name_ident(*tree)) return take_ident(input);
    if (tree && tree->is_ident() && tree->text != "_") {
        return input.error("expected identifier, found keyword `" + tree->text + "`");
    }
    return input.error("expected identifier");
}

Ident take_lifetime(ParseStream& input) {
    input.next_tree();  // the apostrophe
    return take_ident(input);
}

}  // namespace grammar
}  // namespace fw
