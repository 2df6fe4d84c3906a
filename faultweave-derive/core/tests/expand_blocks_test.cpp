// The generators' shared pieces: types, field lists and generics in; `Option` recognition,
// destructuring patterns, the `source` head, the `AsDisplay` import, the display body and the
// impl prelude out.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "expand/expand_blocks.h"
#include "syntax/parser.h"
#include "model_support.h"
#include "test_support.h"

namespace fw {
namespace {

using test::canon;
using test::lex_source;
using test::Source;

// The tests turn a line of source text into a parsed type or a built struct model, hand it to one
// generator function and compare the printed tokens with `canon` of the expected text. Where
// positions matter, they look a token's span up in the source map and compare the text it covers,
// or check that it is the call site. `ParsedType` keeps the lexed source, the stream and the type
// together, so a test can still resolve spans after parsing. Two tests break an invariant by hand
// and expect the internal error it raises.
struct ParsedType {
    // Must stay above `input`: members are initialised in declaration order, and `input` is built
    // from `source.tokens`.
    Source source;
    BufferedParseStream input;  // what the type's ranges point into
    // Stays empty when the text does not parse as a type, so a test asserts on it before
    // dereferencing.
    std::optional<Type> type;

    explicit ParsedType(std::string_view text)
        : source(lex_source(text)), input(source.tokens) {
        Result<Type> parsed = parse_type(input);
        // Leftover tokens are a failure too; otherwise a case could pass on the strength of its
        // first few tokens.
        if (!parsed.ok() || !input.is_empty()) {
            // A constructor cannot use the ASSERT macros, which return from a void function, so
            // the failure is recorded and `type` is left empty.
            ADD_FAILURE() << "cannot parse the type " << text;
            return;
        }
        type = std::move(parsed).value();
    }
};


// The last path segment decides, whatever stands before it: `crate::my::Option<E>` counts and
// `Option::Some<E>` does not. A lifetime, a constant, an associated type or a second argument
// disqualifies it, and a reference, parentheses or an array around the type is not looked through.
TEST(ExpandBlocks, OptionIsAnyPathEndingInOptionWithOneTypeArgument) {
    struct Case {
        std::string_view type;
        std::string_view argument;  // empty: not an Option
    };
    const Case cases[] = {
        {"Option<E>", "E"},
        {"std::option::Option<E>", "E"},
        {"::core::option::Option<E>", "E"},
        {"Option::<E>", "E"},
        {"Option<E,>", "E"},
        {"crate::my::Option<E>", "E"},
        {"<X as Tr>::Option<E>", "E"},
        {"Option<Option<E> >", "Option<E>"},
        {"Option<Vec<(u8, E)> >", "Vec<(u8, E)>"},
        {"Option", ""},
        {"Option<>", ""},
        {"Option<A, B>", ""},
        {"Option<'a>", ""},
        {"Option<3>", ""},
        {"Option<Item = E>", ""},
        {"Option<Item: Clone>", ""},
        {"Option(E)", ""},
        {"r#Option<E>", ""},
        {"Option::Some<E>", ""},
        {"&Option<E>", ""},
        {"(Option<E>)", ""},
        {"[Option<E>; 1]", ""},
        {"Box<Option<E> >", ""},
    };
    for (const Case& c : cases) {
        ParsedType parsed(c.type);
        ASSERT_TRUE(parsed.type) << c.type;
        const Type* argument = option_type_argument(*parsed.type);
        EXPECT_EQ(type_is_option(*parsed.type), !c.argument.empty()) << c.type;
        if (c.argument.empty()) {
            EXPECT_EQ(argument, nullptr) << c.type;
            // With nothing to strip, the type comes back whole, so `Box<Option<E> >` keeps its
            // inner `Option`.
            EXPECT_EQ(strip_option(*parsed.type).to_string(), canon(c.type)) << c.type;
        } else {
            ASSERT_NE(argument, nullptr) << c.type;
            EXPECT_EQ(argument->to_tokens().to_string(), canon(c.argument)) << c.type;
            // One layer goes, not all of them: `Option<Option<E> >` becomes `Option<E>`.
            EXPECT_EQ(strip_option(*parsed.type).to_string(), canon(c.argument)) << c.type;
        }
    }
}

TEST(ExpandBlocks, StrippedOptionKeepsTheArgumentsOwnSpans) {
    ParsedType parsed("Option<io::Error>");
    ASSERT_TRUE(parsed.type);
    const TokenStream stripped = strip_option(*parsed.type);
    // `io::Error` is four tokens, as `::` counts as two, which puts `Error` at index 3.
    ASSERT_EQ(stripped.size(), 4u);
    EXPECT_EQ(parsed.source.map.covered(stripped[0].span), "io");
    EXPECT_EQ(parsed.source.map.covered(stripped[3].span), "Error");
}

// Unit, empty tuple and empty braced structs share the pattern `{}`, which Rust accepts for all
// three. Tuple fields are bound as `_0`, `_1` and so on, named fields under their own name, with
// `r#` kept.
TEST(ExpandBlocks, FieldsPatternBindsEveryFieldUnderItsLocalName) {
    struct Case {
        std::string_view input;
        std::string_view pattern;
    };
    const Case cases[] = {
        {"struct S;", "{}"},
        {"struct S {}", "{}"},
        {"struct S();", "{}"},
        {"struct S(X);", "(_0)"},
        {"struct S(X, Y, Z);", "(_0, _1, _2)"},
        {"struct S { a: A }", "{a}"},
        {"struct S { a: A, r#type: B }", "{a, r#type}"},
    };
    for (const Case& c : cases) {
        test::BuiltModel model(c.input);
        ASSERT_TRUE(model.as_struct()) << c.input;
        EXPECT_EQ(fields_pattern(model.as_struct()->fields).to_string(), canon(c.pattern)) << c.input;
    }
}

// `_0` is not written in the input, so its span is borrowed: from the format literal, from the
// word `transparent`, or from the call site when there is no attribute. In the first case `_1`
// gets the literal's span as well, although the text mentions just `{0}`.
TEST(ExpandBlocks, PositionalBindingsCarryTheMembersSpan) {
    struct Case {
        std::string_view input;
        std::string_view covered;
    };
    const Case cases[] = {
        {"#[error(\"x {0}\")] struct S(X, Y);", "\"x {0}\""},
        {"#[error(transparent)] struct S(X);", "transparent"},
        {"struct S(X);", "<call_site>"},
    };
    for (const Case& c : cases) {
        test::BuiltModel model(c.input);
        ASSERT_TRUE(model.as_struct()) << c.input;
        const TokenStream pattern = fields_pattern(model.as_struct()->fields);
        // The whole pattern is one parenthesised group; the bindings and commas are its content.
        ASSERT_EQ(pattern.size(), 1u) << c.input;
        EXPECT_TRUE(pattern[0].span.is_call_site()) << c.input;
        for (const TokenTree& tree : pattern[0].content()) {
            if (tree.is_ident()) {
                EXPECT_EQ(model.source.map.covered(tree.span), c.covered) << c.input;
            } else {
                EXPECT_TRUE(tree.span.is_call_site()) << c.input;
            }
        }
    }
    // A named field does appear in the source, so its binding points at the field's own name.
    test::BuiltModel named("struct S { a: A }");
    ASSERT_TRUE(named.as_struct());
    EXPECT_EQ(named.source.map.covered(fields_pattern(named.as_struct()->fields)[0].content()[0].span), "a");
}

TEST(ExpandBlocks, ANamedMemberHasNoPositionalBinding) {
    const FieldMember named = FieldMember::named_member(Ident{"a", Span::call_site()});
    // Caught by hand instead of with `EXPECT_THROW`, so that the message can be compared too.
    try {
        (void)positional_binding(named);
        ADD_FAILURE() << "no internal error";
    } catch (const InternalError& error) {
        EXPECT_EQ(error.message, "internal error: entered unreachable code");
    }
}

TEST(ExpandBlocks, APathTypeWithoutSegmentsIsABrokenInvariant) {
    // Filled in by hand, with the kind set to a path but no segment added. `type_is_option` has no
    // last segment to look at then, and must raise the error instead of answering false.
    Type ty;
    ty.kind = Type::Kind::Path;
    try {
        (void)type_is_option(ty);
        ADD_FAILURE() << "no internal error";
    } catch (const InternalError& error) {
        EXPECT_EQ(error.message, "internal error: entered unreachable code");
    }
}

TEST(ExpandBlocks, SourceMethodHeadAndImports) {
    // An empty body still gets the import; a given body follows it inside the same braces.
    EXPECT_EQ(emit_source_method(TokenStream()).to_string(),
              canon("fn source(&self) -> ::core::option::Option< &(dyn std::error::Error + "
                    "'static)> { use faultweave::__private::AsDynError as _; }"));
    const Source body = lex_source("x . y");
    EXPECT_EQ(emit_source_method(body.tokens).to_string(),
              canon("fn source(&self) -> ::core::option::Option< &(dyn std::error::Error + "
                    "'static)> { use faultweave::__private::AsDynError as _; x . y }"));

    EXPECT_FALSE(as_display_import(false));
    std::optional<TokenStream> import = as_display_import(true);
    ASSERT_TRUE(import);
    EXPECT_EQ(import->to_string(), canon("use faultweave::__private::AsDisplay as _;"));
}

// The generics are split in three. For `T: Clone = E, const N: usize = 3` the impl side keeps
// bounds but drops defaults, which Rust does not allow there, giving `T: Clone, const N: usize`;
// the type side keeps the names, `T, N`. A `where` without predicates yields an empty clause.
TEST(ExpandBlocks, ImplPreludePrintsTheGenericsForBothSides) {
    struct Case {
        std::string_view input;
        std::string_view impl_params;
        std::string_view type_args;
        std::string_view where_clause;
    };
    const Case cases[] = {
        {"struct S;", "", "", ""},
        {"struct S<'a, T: Clone = E, const N: usize = 3> where T: Debug { a: &'a [T; N] }",
         "< 'a, T: Clone, const N: usize>", "< 'a, T, N>", "where T: Debug"},
        // Lifetimes first, whatever the declaration order; attributes stay on their parameter.
        {"struct S<T, #[cfg(x)] 'b: 'static> where { a: &'b T }", "< #[cfg(x)] 'b: 'static, T>",
         "< 'b, T>", ""},
        {"struct S<T> where T: Debug, { a: T }", "<T>", "<T>", "where T: Debug,"},
    };
    for (const Case& c : cases) {
        test::BuiltModel model(c.input);
        ASSERT_TRUE(model.as_struct()) << c.input;
        const ImplGenerics generics = ImplGenerics::split(*model.as_struct()->input_generics);
        EXPECT_EQ(generics.impl_params.to_string(), canon(c.impl_params)) << c.input;
        EXPECT_EQ(generics.type_args.to_string(), canon(c.type_args)) << c.input;
        EXPECT_EQ(generics.where_clause.to_string(), canon(c.where_clause)) << c.input;

        TokenStream prelude;
        // The where clause is an argument of its own: the prelude prints the `where X` passed here
        // and not `generics.where_clause`, which lets a caller add bounds first.
        append_impl_prelude(prelude, TokenStream().ident("Tr"), model.as_struct()->ident, generics,
                            TokenStream().ident("where").ident("X"));
        EXPECT_EQ(prelude.to_string(),
                  canon("#[allow(unused_qualifications)] #[automatically_derived] impl " +
                        std::string(c.impl_params) + " Tr for S " + std::string(c.type_args) +
                        " where X"))
            << c.input;
    }
}

struct BodyCase {
    std::string_view format;  // the literal as written
    // Starts with its own comma when not empty, because it is placed directly after the literal.
    std::string_view args;
    // Chooses between `write_str` and `write!`. `{{x}}` has no arguments but still needs `write!`,
    // since `write_str` would print both pairs of braces.
    bool needs_format_args;
    std::string_view body;
};

TEST(ExpandBlocks, DisplayBodyIsWriteStrOrWrite) {
    const BodyCase cases[] = {
        {"\"oops\"", "", false, "__formatter.write_str(\"oops\")"},
        {"\"{{x}}\"", "", true, "::core::write!(__formatter, \"{{x}}\")"},
        {"\"{_0}\"", ", _0 = _0.as_display()", true,
         "::core::write!(__formatter, \"{_0}\", _0 = _0.as_display())"},
        {"\"{} {}\"", ", a, b,", true, "::core::write!(__formatter, \"{} {}\", a, b,)"},
    };
    for (const BodyCase& c : cases) {
        Source format = lex_source(c.format);
        Source args = lex_source(c.args);
        DisplayAttr display;
        display.format = LitStr{format.tokens[0], ""};
        display.args = args.tokens;
        display.needs_format_args = c.needs_format_args;
        TokenStream body;
        append_display_body(body, display);
        EXPECT_EQ(body.to_string(), canon(c.body)) << c.body;

        // The literal and the arguments keep their spans; everything else is made at the call
        // site.
        const TokenStream trees = expand_fragments(body);
        ASSERT_FALSE(trees.empty());
        // In both forms the call's parentheses are the last tree, after `__formatter.write_str` or
        // `::core::write!`.
        const TokenTree& call = trees.back();
        ASSERT_TRUE(call.is_group(Delimiter::Parenthesis)) << c.body;
        EXPECT_TRUE(call.span.is_call_site() && call.open.is_call_site() &&
                    call.close.is_call_site());
        for (size_t i = 0; i + 1 < trees.size(); ++i) EXPECT_TRUE(trees[i].span.is_call_site());
        const TokenStream& inside = call.content();
        size_t literal = c.needs_format_args ? 2 : 0;  // after `__formatter,`
        // For `"{} {}"` with `, a, b,` that is 2 tokens before the literal, the literal and 5
        // argument tokens: 8.
        ASSERT_EQ(inside.size(), literal + 1 + args.tokens.size()) << c.body;
        for (size_t i = 0; i < literal; ++i) EXPECT_TRUE(inside[i].span.is_call_site());
        EXPECT_EQ(format.map.covered(inside[literal].span), c.format);
        for (size_t i = 0; i < args.tokens.size(); ++i)
            EXPECT_EQ(inside[literal + 1 + i].span, args.tokens[i].span) << c.body;

        // The body is added to a stream that already holds an arm's pattern, which must stay in
        // front untouched.
        TokenStream appended = lex_source("x =>").tokens;
        append_display_body(appended, display);
        EXPECT_EQ(appended.to_string(), canon("x => " + std::string(c.body))) << c.body;
    }
}

}  // namespace
}  // namespace fw
