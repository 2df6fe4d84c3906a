// Fuzzes the wire formats that the Rust half of the bridge and the core exchange.
//
// Bytes in: a malformed buffer must end in fw::InternalError (and nothing worse), a well-formed
// one must encode back to exactly the same bytes; read as an answer, the same bytes may only
// decode or be refused as malformed. A well-formed buffer whose tokens are ones the compiler
// could hand over (identifiers and literals that lex as themselves, the compiler's punctuation
// characters) is also run through the derive, which may not fail on it, and whose answer must
// decode to the same trees, spans and spacing included: this reaches token shapes that no
// source text lexes to, such as invisible groups, and spans the bridge never sends.
//
// The seed corpus is the derive's (source text); the custom mutator turns a seed that lexes into
// its wire encoding first. A buffer that decodes is then mutated at the tree level half of the
// time (invisible groups, spacing, spans: what no source text gives), and at the byte level
// otherwise.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>

#include "fuzz_rng.h"
#include "lib.h"
#include "token/error.h"
#include "token/lexer.h"
#include "token/list.h"
#include "token/scan.h"
#include "token/token.h"
#include "wire.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {

[[noreturn]] void fail(std::string_view what, std::string_view detail) {
    std::fprintf(stderr, "fuzz_wire: %.*s\n%.*s\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

bool lexes_as_one_literal(std::string_view text) {
    fw::Result<fw::TokenStream> lexed = fw::lex(text);
    return lexed.ok() && lexed->size() == 1 && (*lexed)[0].is_literal() && (*lexed)[0].text == text;
}

// Whether the compiler could have made this tree: what `Ident::new`, `Punct::new` and
// `Literal::from_str` accept (a literal may be negative, as `Literal::i32_unsuffixed(-1)` makes).
bool compiler_could_make(const fw::TokenTree& tree) {
    switch (tree.kind) {
    case fw::TokenTree::Kind::Group:
        for (const fw::TokenTree& kid : tree.content()) {
            if (!compiler_could_make(kid)) return false;
        }
        return true;
    case fw::TokenTree::Kind::Ident: return fw::scan_single_ident(tree.text).ok();
    case fw::TokenTree::Kind::Punct:
        return std::string_view("=<>!~+-*/%^&|@.,;:#$?'").find(tree.ch) != std::string_view::npos;
    case fw::TokenTree::Kind::Literal: {
        std::string_view text = tree.text;
        if (text.size() > 1 && text[0] == '-') text.remove_prefix(1);
        return lexes_as_one_literal(text);
    }
    case fw::TokenTree::Kind::Fragment: return false;  // only the derive makes them
    }
    return false;
}

// Equal trees, spans and spacing included; groups by their own span (an answer carries no
// delimiter spans).
bool same_trees(const fw::TokenStream& a, const fw::TokenStream& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const fw::TokenTree& x = a[i];
        const fw::TokenTree& y = b[i];
        if (x.kind != y.kind || !(x.span == y.span)) return false;
        switch (x.kind) {
        case fw::TokenTree::Kind::Group:
            if (x.delimiter != y.delimiter || !same_trees(x.content(), y.content())) return false;
            break;
        case fw::TokenTree::Kind::Punct:
            if (x.ch != y.ch || x.spacing != y.spacing) return false;
            break;
        case fw::TokenTree::Kind::Fragment:
            if (x.fragment != y.fragment) return false;
            break;
        default:
            if (x.text != y.text) return false;
            break;
        }
    }
    return true;
}

void check_derive(const fw::TokenStream& input) {
    fw::TokenStream output;
    try {
        output = fw::derive_error(input);
    } catch (const fw::InternalError& error) {
        fail("internal error from the derive", error.message + "\ninput: " + input.to_string());
    } catch (const std::exception& error) {
        fail("exception from the derive", error.what() + ("\ninput: " + input.to_string()));
    }
    fw::List<uint8_t> answer = fw::encode_answer(output);
    // What the compiler rebuilds from the answer is what the fragments stand for.
    const fw::TokenStream expanded = fw::expand_fragments(output);
    try {
        if (!same_trees(fw::decode_answer(answer.data(), answer.size()), expanded)) {
            fail("derive output does not survive the answer format", output.to_string());
        }
    } catch (const fw::InternalError& error) {
        fail("derive output does not decode: " + error.message, output.to_string());
    }
    // The C entry, which runs the derive in an arena of its own, answers the same bytes.
    const fw::List<uint8_t> request = fw::encode_tokens(input);
    uint8_t* bytes = nullptr;
    size_t len = 0;
    const int32_t status = faultweave_derive_error(request.data(), request.size(),
                                                   kDeriveOptionProvide, &bytes, &len);
    const bool same = status == 0 && len == answer.size() &&
                      (len == 0 || std::memcmp(bytes, answer.data(), len) == 0);
    faultweave_free(bytes, len);
    if (!same) fail("the C entry answers otherwise", output.to_string());
}

// -- the tree-level mutator ----------------------------------------------------------------------

using fuzz::Rng;

size_t count_trees(const fw::TokenStream& stream) {
    size_t n = stream.size();
    for (const fw::TokenTree& tree : stream) {
        if (tree.is_group()) n += count_trees(tree.content());
    }
    return n;
}

// Copies `stream` with one change at the tree whose depth-first index is `*index` (counted
// down while walking).
fw::TokenStream mutate_at(const fw::TokenStream& stream, size_t* index, size_t op) {
    fw::TokenStream out;
    for (const fw::TokenTree& tree : stream) {
        if ((*index)-- != 0) {
            if (!tree.is_group()) {
                out.push(tree);
                continue;
            }
            fw::TokenTree copy = tree;
            copy.stream =
                fw::Shared<fw::TokenStream>::make(mutate_at(tree.content(), index, op));
            out.push(std::move(copy));
            continue;
        }
        fw::TokenTree copy = tree;
        switch (op) {
        case 0:  // wrap in an invisible group, as a macro's `$ty` arrives
            out.group(fw::Delimiter::None, fw::TokenStream().push(tree), tree.span);
            continue;
        case 1:  // flip the spacing of a punct; make a group invisible
            if (copy.is_punct()) {
                copy.spacing = copy.spacing == fw::Spacing::Joint ? fw::Spacing::Alone
                                                                  : fw::Spacing::Joint;
            } else if (copy.is_group()) {
                copy.delimiter = fw::Delimiter::None;
            }
            break;
        case 2:  // splice a group's content in its place
            if (copy.is_group()) {
                out.append(copy.content());
                continue;
            }
            break;
        case 3:  // a reserved span
            copy.span = fw::Span::mixed_site();
            break;
        default:  // drop it
            continue;
        }
        out.push(std::move(copy));
    }
    return out;
}

// Checks one buffer; false when it is rejected as malformed.
bool check_buffer(const uint8_t* data, size_t size) {
    try {
        fw::decode_answer(data, size);
    } catch (const fw::InternalError&) {
    } catch (const std::exception& error) {
        fail("exception from decode_answer", error.what());
    }

    fw::TokenStream stream;
    try {
        stream = fw::decode_tokens(data, size);
    } catch (const fw::InternalError&) {
        return false;
    } catch (const std::exception& error) {
        fail("exception from decode_tokens", error.what());
    }

    fw::List<uint8_t> again;
    try {
        again = fw::encode_tokens(stream);
    } catch (const std::exception& error) {
        fail("exception from encode_tokens", error.what());
    } catch (const fw::InternalError& error) {
        fail("internal error from encode_tokens", error.message);
    }
    if (again.size() != size || (size != 0 && std::memcmp(again.data(), data, size) != 0)) {
        fail("decode then encode changed the buffer", stream.to_string());
    }

    // The derive's entry reads its input with the texts left in the buffer: the same trees.
    const fw::TokenStream viewing = fw::decode_tokens_viewing(data, size);
    if (!same_trees(viewing, stream)) {
        fail("the viewing decoder read other trees", stream.to_string());
    }

    bool plausible = true;
    for (const fw::TokenTree& tree : stream) plausible = plausible && compiler_could_make(tree);
    if (plausible) check_derive(viewing);
    return true;
}

// The wire form of `size` bytes of source text that lexes, else nothing.
fw::List<uint8_t> encode_text(const uint8_t* data, size_t size) {
    fw::SourceMap map{fw::Text(std::string_view(reinterpret_cast<const char*>(data), size))};
    fw::Result<fw::TokenStream> lexed = fw::lex(map.text(), &map);
    if (!lexed.ok()) return {};
    return fw::encode_tokens(*lexed);
}

}  // namespace

// A buffer that is not a wire buffer but source text (a seed) is checked in its wire form, so
// that each seed keeps its own coverage and stays in the corpus for the mutator to convert.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (check_buffer(data, size)) return 0;
    fw::List<uint8_t> encoded = encode_text(data, size);
    if (!encoded.empty()) check_buffer(encoded.data(), encoded.size());
    return 0;
}

namespace {

// The buffer with one tree-level change, or nothing when it does not decode.
fw::List<uint8_t> mutate_trees(const uint8_t* data, size_t size, Rng& rng) {
    fw::TokenStream stream;
    try {
        stream = fw::decode_tokens(data, size);
    } catch (const fw::InternalError&) {
        return {};
    }
    size_t trees = count_trees(stream);
    if (trees == 0) return {};
    size_t index = rng.below(trees);
    return fw::encode_tokens(mutate_at(stream, &index, rng.below(5)));
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned int seed) {
    Rng rng(seed);
    fw::List<uint8_t> bytes = encode_text(data, size);
    if (bytes.empty() && rng.below(2) == 0) bytes = mutate_trees(data, size, rng);
    if (bytes.empty() || bytes.size() > max_size) return LLVMFuzzerMutate(data, size, max_size);
    std::memcpy(data, bytes.data(), bytes.size());
    return bytes.size();
}
