// The derive driver and its fallback: a derive input's source text in; the generated impls, or
// the first error followed by the placeholder impls, out.
//
// Also home of the helpers that the other generator tests share (declared again at their top):
// the derive's output for a source text, plain or with its spans, and the fixed pieces of the
// expected texts.
//
// Expected texts are lexed, and punctuation characters written next to each other lex as joint;
// where the generator writes two punctuation tokens that do not form one operator, the expected
// text puts a space between them (`< 'a`, `? .`, `:: <`, `> :`).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "expand/expand.h"
#include "expand_test_support.h"
#include "lib.h"
#include "model/diagnostics.h"
#include "syntax/parser.h"
#include "test_support.h"

namespace fw {
namespace expand_test {

namespace {

void annotate(const test::Source& source, const TokenStream& stream, std::string& out,
              std::string& current) {
    auto mark = [&](Span span) {
        std::string covered = span.is_call_site() ? "" : std::string(source.map.covered(span));
        if (covered != current) {
            current = std::move(covered);
            out += "«" + current + "» ";
        }
    };
    for (const TokenTree& tree : stream) {
        mark(tree.is_group() ? tree.open : tree.span);
        switch (tree.kind) {
            case TokenTree::Kind::Group: {
                static constexpr std::string_view kOpen = "({[", kClose = ")}]";
                const auto d = static_cast<size_t>(tree.delimiter);
                if (tree.delimiter != Delimiter::None) out += std::string(1, kOpen[d]) + " ";
                annotate(source, tree.content(), out, current);
                mark(tree.close);
                if (tree.delimiter != Delimiter::None) out += std::string(1, kClose[d]) + " ";
                break;
            }
            case TokenTree::Kind::Punct:
                out += tree.ch;
                if (tree.spacing == Spacing::Alone) out += ' ';
                break;
            default:
                out += std::string(tree.text) + " ";
                break;
        }
    }
}

TokenStream run(const test::Source& source) {
    Result<ParsedItem> item = parse_derive_input(source.tokens);
    if (!item.ok()) {
        ADD_FAILURE() << source.map.text() << ": " << std::move(item).error().message();
        return TokenStream();
    }
    return run_derive(*item);
}

}  // namespace

// The derive's output for `text`, printed canonically.
std::string derive(std::string_view text) { return std::string(run(test::lex_source(text)).to_string()); }

// The derive's output for `text`, each token followed by a space (none after a joint punctuation
// character), with «covered text» in front of every token whose span covers other source text
// than the token before it; «» marks a return to the call site, where the output starts.
std::string derive_spans(std::string_view text) {
    const test::Source source = test::lex_source(text);
    std::string out, current;
    annotate(source, expand_fragments(run(source)), out, current);
    return out;
}

// `head { items }` behind the two outer attributes of every generated impl.
std::string impl(std::string_view head, std::string_view items) {
    return "#[allow(unused_qualifications)] #[automatically_derived] " + std::string(head) +
           " { " + std::string(items) + " } ";
}

std::string source_method(std::string_view body) {
    return "fn source(&self) -> ::core::option::Option< &(dyn std::error::Error + 'static)> "
           "{ use faultweave::__private::AsDynError as _; " +
           std::string(body) + " } ";
}

std::string provide_method(std::string_view body) {
    return "fn provide< '_request>(& '_request self, request: &mut "
           "std::error::Request< '_request>) { " +
           std::string(body) + " } ";
}

}  // namespace expand_test

namespace {

using expand_test::derive;
using test::canon;

constexpr std::string_view kPlaceholderFmt =
    "fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result "
    "{ ::core::unreachable!() }";

// The two placeholder impls after the compile error; `where_error` is the whole where clause of
// the `Error` placeholder, `where_display` the item's own.
std::string placeholders(std::string_view impl_params, std::string_view ty,
                         std::string_view where_error, std::string_view where_display) {
    const std::string params = "impl " + std::string(impl_params) + " ";
    const std::string self = " for " + std::string(ty) + " ";
    return expand_test::impl(params + "std::error::Error" + self + std::string(where_error), "") +
           expand_test::impl(params + "::core::fmt::Display" + self + std::string(where_display),
                             kPlaceholderFmt);
}

std::string compile_error(std::string_view message) {
    return std::string("::core::compile_error! { " + quote_string(message) + " } ");
}

TEST(ExpandFallback, ErrorThenPlaceholderImplsThatKeepTheItemsGenerics) {
    struct Case {
        std::string_view input;
        std::string expected;
    };
    const Case cases[] = {
        {"#[error(\"u\")] union U { a: bool }",
         compile_error(diag::union_not_supported) +
             placeholders("", "U", "where for< 'workaround> U : ::core::fmt::Debug,", "")},
        // The item's predicates and the placeholder's share one where clause, with one comma
        // after each predicate whether or not the item wrote a trailing one.
        {"#[error(transparent)] struct S<T> where T: Clone { a: T, b: T }",
         compile_error(diag::transparent_field_count) +
             placeholders("<T>", "S<T>",
                          "where T: Clone, for< 'workaround> S<T> : ::core::fmt::Debug,",
                          "where T: Clone")},
        {"#[error(transparent)] struct S<T> where T: Clone, { a: T, b: T }",
         compile_error(diag::transparent_field_count) +
             placeholders("<T>", "S<T>",
                          "where T: Clone, for< 'workaround> S<T> : ::core::fmt::Debug,",
                          "where T: Clone,")},
        {"#[error(transparent)] struct S<T, U> where T: Clone, U: Copy { a: T, b: U }",
         compile_error(diag::transparent_field_count) +
             placeholders("<T, U>", "S<T, U>",
                          "where T: Clone, U: Copy, for< 'workaround> S<T, U> : "
                          "::core::fmt::Debug,",
                          "where T: Clone, U: Copy")},
        // Defaults are left out on the impl side, bounds on the type side.
        {"#[error(transparent)] struct S<T: Clone = bool> { a: T, b: T }",
         compile_error(diag::transparent_field_count) +
             placeholders("<T: Clone>", "S<T>",
                          "where for< 'workaround> S<T> : ::core::fmt::Debug,", "")},
        // A where clause without predicates prints as nothing.
        {"#[error(transparent)] struct S where { a: u8, b: u8 }",
         compile_error(diag::transparent_field_count) +
             placeholders("", "S", "where for< 'workaround> S : ::core::fmt::Debug,", "")},
        {"#[error(transparent)] enum E<'a> { A(&'a str, u8) }",
         compile_error(diag::transparent_field_count) +
             placeholders("< 'a>", "E< 'a>", "where for< 'workaround> E< 'a> : ::core::fmt::Debug,",
                          "")},
    };
    for (const Case& c : cases) EXPECT_EQ(derive(c.input), canon(c.expected)) << c.input;
}

std::string placeholder_from(std::string_view impl_params, std::string_view source,
                             std::string_view ty, std::string_view where_clause) {
    return expand_test::impl("impl " + std::string(impl_params) + " ::core::convert::From<" +
                                 std::string(source) + "> for " + std::string(ty) + " " +
                                 std::string(where_clause),
                             "fn from(_: " + std::string(source) +
                                 ") -> Self { ::core::unreachable!() }");
}

// After an error, the placeholders must not cause errors of their own: a `Display` only where
// the user asked for the derive's (else a hand-written one would clash), and a `From` per source
// type of a `#[from]` field (else every `?` converting from it fails too).
TEST(ExpandFallback, PlaceholdersForWhatTheUserAskedFor) {
    const std::string error_placeholder = expand_test::impl(
        "impl std::error::Error for E where for< 'workaround> E : ::core::fmt::Debug,", "");
    const std::string hand_written_display = expand_test::impl(
        "impl std::error::Error for E where for< 'workaround> E : ::core::fmt::Debug + "
        "::core::fmt::Display,",
        "");
    const std::string display_placeholder =
        expand_test::impl("impl ::core::fmt::Display for E", kPlaceholderFmt);
    struct Case {
        std::string_view input;
        std::string expected;  // after the compile error
    };
    const Case cases[] = {
        // No `#[error]` anywhere: the user writes `Display` by hand, and the `Error` placeholder
        // asks for it as it asks for `Debug`.
        {"struct E { #[source] #[source] a: X }", hand_written_display},
        {"union E { a: bool }", hand_written_display},
        // One `From` per source type, deduplicated, an `Option` layer removed.
        {"enum E { #[error(\"a\")] A(#[from] X), B { #[from] b: Option<X> }, "
         "#[error(\"c\")] C(#[from] Y, u8) }",
         error_placeholder + display_placeholder + placeholder_from("", "X", "E", "") +
             placeholder_from("", "Y", "E", "")},
        {"#[error(transparent)] struct E<T> where T: Clone { #[from] a: T, b: T }",
         expand_test::impl("impl<T> std::error::Error for E<T> where T: Clone, "
                           "for< 'workaround> E<T> : ::core::fmt::Debug,",
                           "") +
             expand_test::impl("impl<T> ::core::fmt::Display for E<T> where T: Clone",
                               kPlaceholderFmt) +
             placeholder_from("<T>", "T", "E<T>", "where T: Clone")},
    };
    for (const Case& c : cases) {
        const std::string output = derive(c.input);
        const size_t impls = output.find("# [ allow");
        ASSERT_NE(impls, std::string::npos) << output;
        EXPECT_EQ(output.substr(impls), canon(c.expected)) << c.input;
    }
}

TEST(ExpandDriver, InputThatDoesNotParseGetsItsParseErrorAlone) {
    for (std::string_view input : {"fn f() {}", "struct S; x", "#[error(\"a\")] struct S {} ;"}) {
        const test::Source source = test::lex_source(input);
        Result<ParsedItem> item = parse_derive_input(source.tokens);
        ASSERT_FALSE(item.ok()) << input;
        const std::string output(derive_error(source.tokens).to_string());
        EXPECT_EQ(output, std::move(item).error().to_compile_error().to_string()) << input;
        EXPECT_EQ(output.rfind(canon("::core::compile_error!"), 0), 0u) << output;
        EXPECT_EQ(output.find("impl"), std::string::npos) << output;
    }
}

TEST(ExpandDriver, TheFirstErrorOfBuildingOrCheckingIsTheOnlyOne) {
    struct Case {
        std::string_view input;
        std::string_view message;
        std::string_view covered;
    };
    const Case cases[] = {
        {"union U { a: bool }", diag::union_not_supported, "union U { a: bool }"},
        // Two variants without a display attribute: only the first is reported.
        {"enum E { #[error(\"a\")] A, B, C }", diag::missing_display, "B"},
        // Reading the attributes comes before the rules of use.
        {"#[error(transparent)] struct S { #[source] #[source] a: u8, b: u8 }",
         diag::duplicate_source, "#[source]"},
    };
    for (const Case& c : cases) {
        const test::Source source = test::lex_source(c.input);
        Result<ParsedItem> item = parse_derive_input(source.tokens);
        ASSERT_TRUE(item.ok()) << c.input;
        Result<TokenStream> generated = try_generate(*item);
        ASSERT_FALSE(generated.ok()) << c.input;
        const SpannedError& error = generated.error();
        ASSERT_EQ(error.messages().size(), 1u) << c.input;
        EXPECT_EQ(error.message(), c.message) << c.input;
        const ErrorMessage& m = error.messages().front();
        EXPECT_EQ(test::covered(source, m), c.covered) << c.input;

        const std::string output(run_derive(*item).to_string());
        EXPECT_EQ(output.find("compile_error"), output.rfind("compile_error")) << c.input;
        EXPECT_EQ(output.rfind(canon(compile_error(c.message)), 0), 0u) << output;
    }
}

TEST(ExpandDriver, AValidItemGetsItsImplsAndNoPlaceholder) {
    for (std::string_view input : {"#[error(\"oops\")] struct E;", "enum E { #[error(\"a\")] A }"}) {
        const std::string output = derive(input);
        EXPECT_EQ(output.find("compile_error"), std::string::npos) << output;
        EXPECT_EQ(output.find("unreachable"), std::string::npos) << output;
        EXPECT_EQ(output.find("workaround"), std::string::npos) << output;
        EXPECT_NE(output.find("write_str"), std::string::npos) << output;
    }
}

TEST(ExpandFallback, MadeTokensAtTheCallSiteTheItemsOwnKeepTheirSpans) {
    const std::string spans =
        expand_test::derive_spans("#[error(transparent)] struct S<T> where T: Clone { a: T, b: T }");
    EXPECT_NE(spans.find("«» # [ allow ( unused_qualifications ) ] # [ automatically_derived ] impl "
                         "< «T» T «» > std :: error :: Error for «S» S «» < «T» T «» > where «T» T "
                         "«:» : «Clone» Clone «» , for < 'workaround > «S» S «» < «T» T «» > : :: "
                         "core :: fmt :: Debug , { } "),
              std::string::npos)
        << spans;
}

// Every name the derive introduces, and every use of it, carries call-site hygiene (the call site
// itself, or located at an input span for diagnostics): a binding and its use then resolve against
// each other however a macro mixed the item's tokens. Not names of that kind: argument names
// before a lone `=` (matched by text), path segments and members after `::` or `.`, and pattern
// members before a lone `:`.
void collect_unhygienic(const TokenStream& stream, const std::vector<std::string_view>& names,
                        std::vector<std::string>& out) {
    for (size_t i = 0; i < stream.size(); ++i) {
        const TokenTree& tree = stream[i];
        if (tree.is_group()) collect_unhygienic(tree.content(), names, out);
        if (!tree.is_ident() || tree.span.is_call_site() || tree.span.is_located()) continue;
        const TokenTree* after = i + 1 < stream.size() ? &stream[i + 1] : nullptr;
        const bool before_lone = after && after->spacing == Spacing::Alone &&
                                 (after->is_punct('=') || after->is_punct(':'));
        const bool after_path = i > 0 && (stream[i - 1].is_punct('.') || stream[i - 1].is_punct(':'));
        if (before_lone || after_path) continue;
        for (std::string_view name : names) {
            if (tree.text == name) out.emplace_back(tree.text);
        }
    }
}

TEST(ExpandHygiene, IntroducedNamesAndTheirUsesHaveCallSiteHygiene) {
    struct Case {
        std::string_view input;
        std::vector<std::string_view> names;
    };
    const Case cases[] = {
        {"#[error(\"{0} {}\", .1)] struct S(u8, u8);", {"self", "_0", "_1"}},
        {"#[error(\"{x} {y:?} {}\", .x, self.y)] struct S { x: u8, y: u8 }",
         {"self", "x"}},
        {"#[error(transparent)] struct S(X);", {"self", "_0"}},
        {"#[error(\"{}\", (self.0, .0))] struct S(u8);", {"self", "_0"}},
        {"#[error(\"e\")] struct S { #[source] s: Option<X>, b: Backtrace }",
         {"self", "source", "backtrace"}},
        {"#[error(\"e\")] struct S(#[source] X, Backtrace);", {"self", "source", "backtrace"}},
        {"enum E { #[error(transparent)] A(X), #[error(\"{0}\")] B(#[source] X), "
         "#[error(\"{x}\")] C { x: u8, #[source] s: Option<X>, b: Backtrace }, "
         "#[error(transparent)] D { inner: X } }",
         {"self", "transparent", "source", "backtrace", "_0", "x", "inner"}},
    };
    for (const Case& c : cases) {
        const test::Source source = test::lex_source(c.input);
        Result<ParsedItem> item = parse_derive_input(source.tokens);
        ASSERT_TRUE(item.ok()) << c.input;
        const TokenStream output = run_derive(*item);
        ASSERT_EQ(output.to_string().view().find("compile_error"), std::string_view::npos) << c.input;
        std::vector<std::string> unhygienic;
        collect_unhygienic(output, c.names, unhygienic);
        EXPECT_TRUE(unhygienic.empty()) << c.input << ": " << testing::PrintToString(unhygienic);
    }
}

// The printed output with its `provide` method cut out (inputs hold no braces in strings).
std::string without_provide(std::string text) {
    const size_t start = text.find(canon("fn provide"));
    if (start == std::string::npos) return text;
    size_t i = text.find('{', start);
    for (int depth = 0; i < text.size(); ++i) {
        depth += text[i] == '{' ? 1 : text[i] == '}' ? -1 : 0;
        if (depth == 0) break;
    }
    size_t end = i + 1;
    while (end < text.size() && text[end] == ' ') ++end;
    return text.erase(start, end - start);
}

TEST(ExpandOptions, WithoutTheUnstableErrorApiABacktraceFieldIsPlainData) {
    const std::string_view inputs[] = {
        "#[error(\"e\")] struct S { backtrace: Backtrace }",
        "#[error(\"e\")] struct S { #[backtrace] trace: Option<Backtrace>, #[source] s: X }",
        "#[error(\"e\")] struct S { #[from] s: X, trace: std::backtrace::Backtrace }",
        "#[error(\"e\")] struct S(#[from] #[backtrace] X);",
        "enum E { #[error(\"a\")] A(#[from] X, Backtrace), #[error(\"b\")] B { #[backtrace] t: "
        "Backtrace }, #[error(transparent)] C(Y) }",
    };
    for (std::string_view input : inputs) {
        const test::Source source = test::lex_source(input);
        Result<ParsedItem> item = parse_derive_input(source.tokens);
        ASSERT_TRUE(item.ok()) << input;
        const std::string with(run_derive(*item).to_string());
        const std::string without(run_derive(*item, DeriveOptions{false}).to_string());
        ASSERT_NE(with.find(canon("fn provide")), std::string::npos) << with;
        EXPECT_EQ(without.find("provide"), std::string::npos) << without;
        EXPECT_EQ(without, canon(without_provide(with))) << input;
    }
}

// A field type that a `macro_rules!` macro substituted (`$ty:ty`) arrives in an invisible group;
// it must be read as the type written out: `Option` and `Backtrace` recognised, type parameters
// found for the inferred bounds, borrowed sources rejected.
TEST(ExpandMacroMade, SubstitutedFieldTypesAreReadAsWrittenOut) {
    struct Case {
        std::string_view head;
        std::vector<std::pair<std::string_view, std::string_view>> fields;  // (name, type)
    };
    const Case cases[] = {
        {"#[error(\"e\")] struct S<T>", {{"#[source] a", "Option<T>"}, {"b", "Backtrace"}}},
        {"#[error(\"{a}\")] struct S<T>", {{"a", "T"}, {"#[from] b", "Option<Box<T> >"}}},
        {"#[error(\"e\")] struct S<'a>", {{"#[source] a", "&'a X"}}},
    };
    for (const Case& c : cases) {
        std::string written_body;
        TokenStream body;
        for (const auto& [name, ty] : c.fields) {
            body.append(test::lex_source(std::string(name) + ":").tokens);
            body.push(TokenTree::group(Delimiter::None, test::lex_source(ty).tokens));
            body.punct(",");
            written_body += std::string(name) + ": " + std::string(ty) + ", ";
        }
        TokenStream macro_made = test::lex_source(c.head).tokens;
        macro_made.braces(std::move(body));
        Result<ParsedItem> item = parse_derive_input(macro_made);
        ASSERT_TRUE(item.ok()) << c.head;
        const std::string written = std::string(c.head) + " { " + written_body + "}";
        EXPECT_EQ(run_derive(*item).to_string(), derive(written)) << written;
    }
}

}  // namespace
}  // namespace fw
