// Fuzzes the whole derive: source text in, generated tokens out.
//
// An input that lexes is run through fw::derive_error. A failure is anything that is not an
// ordinary derive result: a crash or sanitizer report, an exception (an internal error included:
// no input may reach one), a span in the output that the input never had, an output that differs
// between two runs, or an output whose canonical text does not lex back to the same tokens.
//
// The custom mutator below works on token trees rather than bytes for inputs that lex, so that
// the seed corpus of real derive inputs (corpus/) keeps producing inputs that get past the parser
// and into the model, the checks and the generators. Inputs that do not lex, and one mutation in
// four of those that do, get libFuzzer's byte-level mutations.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_rng.h"
#include "lib.h"
#include "token/error.h"
#include "token/lexer.h"
#include "token/scan.h"
#include "token/token.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {

[[noreturn]] void fail(std::string_view what, std::string_view detail) {
    std::fprintf(stderr, "fuzz_derive: %.*s\n%.*s\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

// -- the checks ----------------------------------------------------------------------------------

bool known_span(const fw::SourceMap& map, fw::Span span) {
    return span.id == fw::Span::kCallSite || span.id == fw::Span::kMixedSite || map.knows(span);
}

// The derive may only hand out spans it was given (or the two reserved sites): the bridge looks
// every other index up in a table that does not have it.
void check_spans(const fw::SourceMap& map, const fw::TokenStream& stream) {
    for (const fw::TokenTree& tree : stream) {
        if (!known_span(map, tree.span)) fail("output span not from the input", to_string(tree));
        if (tree.is_group()) {
            if (!known_span(map, tree.open) || !known_span(map, tree.close)) {
                fail("output delimiter span not from the input", to_string(tree));
            }
            check_spans(map, tree.content());
        }
    }
}

// The stream with the spacing that says nothing made alone. Joint spacing only matters before
// another punctuation character (and in a lifetime's `'`); the derive copies tokens with the
// spacing they were written with, also when it drops what followed them (the `.` of a `.field`
// shorthand in format arguments), and the lexer never reproduces such a spacing.
fw::TokenStream without_idle_spacing(const fw::TokenStream& stream) {
    fw::TokenStream out;
    for (size_t i = 0; i < stream.size(); ++i) {
        fw::TokenTree tree = stream[i];
        if (tree.is_group()) {
            tree.stream =
                fw::Shared<fw::TokenStream>::make(without_idle_spacing(tree.content()));
        } else if (tree.is_punct() && tree.spacing == fw::Spacing::Joint && tree.ch != '\'' &&
                   (i + 1 == stream.size() || !stream[i + 1].is_punct())) {
            tree.spacing = fw::Spacing::Alone;
        }
        out.push(std::move(tree));
    }
    return out;
}

fw::TokenStream run_derive(const fw::TokenStream& input) {
    try {
        return fw::derive_error(input);
    } catch (const fw::InternalError& error) {
        fail("internal error", error.message);
    } catch (const std::exception& error) {
        fail("exception", error.what());
    }
}

void check_derive(std::string_view text) {
    fw::SourceMap map{fw::Text(text)};
    fw::Result<fw::TokenStream> input = fw::lex(map.text(), &map);
    if (!input.ok()) return;

    fw::TokenStream output = run_derive(*input);
    check_spans(map, output);
    const std::string printed(output.to_string());

    // No state survives a call, so a second run answers the same.
    if (run_derive(*input).to_string() != printed) fail("second run differs", printed);

    fw::Result<fw::TokenStream> relexed = fw::lex(printed);
    if (!relexed.ok()) fail("output does not lex: " + relexed.error().message(), printed);
    const std::string reprinted(relexed->to_string());
    const std::string expected(without_idle_spacing(output).to_string());
    if (reprinted != expected) fail("output does not lex back", expected + "\n" + reprinted);
}

// -- the token-level mutator ---------------------------------------------------------------------

using fuzz::Rng;

// A mutable copy of a token tree: a leaf keeps its source text, a group its delimiters.
struct Node {
    std::string text;  // leaf text; empty for a group
    bool joint = false;
    bool punct = false;
    char open = 0;  // group delimiters; 0 for a leaf or an invisible group
    char close = 0;
    bool group = false;
    std::vector<Node> kids;
};

std::vector<Node> to_nodes(const fw::TokenStream& stream) {
    std::vector<Node> nodes;
    nodes.reserve(stream.size());
    for (const fw::TokenTree& tree : stream) {
        Node node;
        switch (tree.kind) {
        case fw::TokenTree::Kind::Group:
            node.group = true;
            switch (tree.delimiter) {
            case fw::Delimiter::Parenthesis: node.open = '(', node.close = ')'; break;
            case fw::Delimiter::Brace: node.open = '{', node.close = '}'; break;
            case fw::Delimiter::Bracket: node.open = '[', node.close = ']'; break;
            case fw::Delimiter::None: break;
            }
            node.kids = to_nodes(tree.content());
            break;
        case fw::TokenTree::Kind::Punct:
            node.text = std::string(1, tree.ch);
            node.punct = true;
            node.joint = tree.spacing == fw::Spacing::Joint;
            break;
        case fw::TokenTree::Kind::Ident:
        case fw::TokenTree::Kind::Literal:
            node.text = tree.text;
            break;
        case fw::TokenTree::Kind::Fragment: std::abort();  // lexed text holds none
        }
        nodes.push_back(std::move(node));
    }
    return nodes;
}

// Source text again: a joint punctuation character touches a following one, everything else is
// separated by a space, so that mutated neighbours never fuse into a different token.
void render(const std::vector<Node>& nodes, std::string* out) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& node = nodes[i];
        if (node.group) {
            if (node.open != 0) out->push_back(node.open);
            render(node.kids, out);
            if (node.close != 0) out->push_back(node.close);
        } else {
            out->append(node.text);
        }
        bool touches = node.joint && i + 1 < nodes.size() && nodes[i + 1].punct;
        if (!touches) out->push_back(' ');
    }
}

// Pieces the mutator inserts: the helper attributes in their right and wrong forms, the syntax
// around fields and generics, and keywords the parser must tell apart.
constexpr std::string_view kSnippets[] = {
    "#[error(\"{0}\")]", "#[error(\"{name:?} {r#type} {{x}} {}\", 1)]", "#[error(transparent)]",
    "#[error(\"{a} {b:#x}\", b = self.b)]", "#[error(\"{0:>8} {1:?}\", .0.1)]", "#[error]",
    "#[error = \"x\"]", "#[error(transparent, x)]", "#[error(\"a\",)]", "#[from]", "#[source]",
    "#[backtrace]", "#[from(x)]", "#[doc = \"d\"]", "#[cfg(any())]", "#[non_exhaustive]",
    "pub", "pub(crate)", "pub(in a::b)", "struct", "enum", "union", "where", "for<'x>", "dyn",
    "impl", "fn", "self", "Self", "crate", "r#type", "r#fn", "_", "'a", "'static", "::", ":",
    ";", ",", "=", "->", "=>", "<", ">", "<T>", "<'a, T: Clone, const N: usize = 3>", "?Sized",
    "+", "&", "&'a mut", "*const", "!", "...", "..", ".", ".0", ".0.1", "#", "$", "@", "~",
    "Option<Box<dyn std::error::Error + Send + Sync>>", "std::backtrace::Backtrace",
    "Option<std::backtrace::Backtrace>", "std::io::Error", "Vec<T>", "[u8; N]", "(u8, T)",
    "<T as Trait>::Out", "Iterator<Item = T>", "source", "backtrace", "transparent", "a: u8",
    "source: std::io::Error", "T: std::fmt::Debug", "V(u8)", "W { a: T }", "= 1", "{}", "()",
    "[]", "0", "1u8", "4294967296", "'c'", "b\"x\"", "r#\"{0}\"#", "1.5e3", "-",
};

// String literals the mutator swaps in: format strings with every shorthand form the rewrite
// knows about, and its edge cases.
constexpr std::string_view kFormats[] = {
    "\"{0}\"", "\"{1:?}\"", "\"{name}\"", "\"{name:?}\"", "\"{r#type}\"", "\"{r#}\"",
    "\"{{0}}\"", "\"{{\"", "\"}}\"", "\"{\"", "\"}\"", "\"{0:#x} {1:>8}\"", "\"{a}{b}\"",
    "\"{007}\"", "\"{4294967295}\"", "\"{4294967296}\"", "\"{a:?\"", "\"{ 0}\"", "\"{:?}\"",
    "\"{source} {backtrace:?}\"", "\"{missing}\"", "\"{_0} {_}\"", "\"{a.b}\"", "\"{0.1}\"",
    "\"{é}\"", "\"\\u{7b}0\\u{7d}\"", "\"{a:x?} {a:e} {a:E} {a:o} {a:b} {a:p} {a:X}\"",
    "r\"{0}\"", "r#\"{name}\"#", "\"{self}\"", "\"{Self}\"", "\"\"",
};

constexpr std::string_view kIdents[] = {
    "a", "b", "name", "source", "backtrace", "transparent", "error", "from", "r#type", "T", "E",
    "Option", "Box", "Backtrace", "Error", "_", "self", "Self", "crate", "super", "union", "auto",
};

std::vector<Node> lex_nodes(std::string_view text) {
    fw::Result<fw::TokenStream> lexed = fw::lex(text);
    return lexed.ok() ? to_nodes(*lexed) : std::vector<Node>{};
}

// Picks a stream to mutate: the top level or, walking down, the content of some group.
std::vector<Node>* pick_stream(std::vector<Node>* top, Rng& rng) {
    std::vector<Node>* stream = top;
    while (!stream->empty() && rng.below(3) != 0) {
        Node& node = (*stream)[rng.below(stream->size())];
        if (!node.group) break;
        stream = &node.kids;
    }
    return stream;
}

// Finds a leaf of the given kind somewhere under `nodes`, walking a random path.
Node* pick_leaf(std::vector<Node>* nodes, Rng& rng, bool (*want)(const Node&)) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::vector<Node>* stream = pick_stream(nodes, rng);
        if (stream->empty()) continue;
        Node& node = (*stream)[rng.below(stream->size())];
        if (!node.group && want(node)) return &node;
    }
    return nullptr;
}

bool is_ident(const Node& node) {
    return !node.punct && fw::scan_single_ident(node.text).ok();
}
// A string literal of any form: plain, raw or byte (a raw one ends in `#`).
bool is_string(const Node& node) {
    char last = node.text.back();
    return !node.punct && (last == '"' || last == '#') && !is_ident(node);
}

// One token-level mutation; false when the chosen one did not apply.
bool mutate_once(std::vector<Node>* top, Rng& rng) {
    std::vector<Node>* stream = pick_stream(top, rng);
    size_t n = stream->size();
    size_t at = rng.below(n);
    switch (rng.below(8)) {
    case 0:  // delete a tree
        if (n == 0) return false;
        stream->erase(stream->begin() + at);
        return true;
    case 1:  // duplicate a tree
        if (n == 0) return false;
        stream->insert(stream->begin() + at, (*stream)[at]);
        return true;
    case 2: {  // swap two trees of the same stream
        if (n < 2) return false;
        std::swap((*stream)[at], (*stream)[rng.below(n)]);
        return true;
    }
    case 3:
    case 4: {  // insert a snippet
        std::vector<Node> snippet = lex_nodes(rng.pick(kSnippets));
        stream->insert(stream->begin() + static_cast<ptrdiff_t>(rng.below(n + 1)),
                       snippet.begin(), snippet.end());
        return true;
    }
    case 5: {  // replace a string literal by a format string
        Node* leaf = pick_leaf(top, rng, is_string);
        if (leaf == nullptr) return false;
        leaf->text = std::string(rng.pick(kFormats));
        return true;
    }
    case 6: {  // rename an identifier
        Node* leaf = pick_leaf(top, rng, is_ident);
        if (leaf == nullptr) return false;
        leaf->text = std::string(rng.pick(kIdents));
        return true;
    }
    default: {  // wrap a run of trees in a group, or unwrap a group
        if (n == 0) return false;
        if ((*stream)[at].group && rng.below(2) == 0) {
            std::vector<Node> kids = std::move((*stream)[at].kids);
            stream->erase(stream->begin() + at);
            stream->insert(stream->begin() + at, kids.begin(), kids.end());
            return true;
        }
        static constexpr char kDelims[][2] = {{'(', ')'}, {'{', '}'}, {'[', ']'}};
        const char* delims = kDelims[rng.below(3)];
        size_t len = 1 + rng.below(n - at);
        Node group;
        group.group = true;
        group.open = delims[0];
        group.close = delims[1];
        group.kids.assign(stream->begin() + at, stream->begin() + at + len);
        stream->erase(stream->begin() + at, stream->begin() + at + len);
        stream->insert(stream->begin() + at, std::move(group));
        return true;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check_derive(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned int seed) {
    Rng rng(seed);
    if (rng.below(4) == 0) return LLVMFuzzerMutate(data, size, max_size);
    fw::Result<fw::TokenStream> lexed =
        fw::lex(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!lexed.ok()) return LLVMFuzzerMutate(data, size, max_size);

    std::vector<Node> nodes = to_nodes(*lexed);
    size_t rounds = 1 + rng.below(3);
    for (size_t done = 0, attempts = 0; done < rounds && attempts < 16; ++attempts) {
        if (mutate_once(&nodes, rng)) ++done;
    }
    std::string text;
    render(nodes, &text);
    if (text.size() > max_size) return LLVMFuzzerMutate(data, size, max_size);
    std::memcpy(data, text.data(), text.size());
    return text.size();
}
