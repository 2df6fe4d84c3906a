// Validation: a derive input's source text in; nothing, or the first problem's message and the
// source text it covers, out.
//
// Where one input holds the same attribute twice, the one the error must cover is written with
// inner spaces (`#[ from ]`): it lexes to the same tokens, but covers different text.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/ast.h"
#include "model/diagnostics.h"
#include "syntax/parser.h"
#include "test_support.h"
#include "model/valid.h"

namespace fw {
namespace {

using test::Source;

// Result of one run of `check`, compared as a whole with the last two members of a `Case`. Both
// strings are empty when the input passes.
struct Outcome {
    std::string message;  // empty when the check passed
    std::string covered;
};

// Parses, builds and checks; the item stays in place while the model points into it.
Outcome check(std::string_view text) {
    Source source = test::lex_source(text);
    Result<ParsedItem> parsed = parse_derive_input(source.tokens);
    if (!parsed.ok()) return {std::string("parse: " + std::move(parsed).error().message()), ""};
    auto item = std::make_unique<ParsedItem>(std::move(parsed).value());
    Result<ErrorInput> input = ErrorInput::build(*item);
    if (!input.ok()) return {std::string("build: " + std::move(input).error().message()), ""};
    Status status = fw::check(*input);
    if (status.ok()) return {"", ""};
    SpannedError error = std::move(status).error();
    EXPECT_EQ(error.messages().size(), 1u) << text;
    const ErrorMessage& first = error.messages().front();
    return {std::string(first.message), test::covered(source, first)};
}

// One input with its expected outcome. `covered` is written exactly as in `text`, spaces included,
// since it is cut from the source and not printed from tokens.
struct Case {
    std::string_view text;
    std::string_view message;  // empty: passes
    std::string_view covered;
};

// Expectations, not assertions, so a failing row does not hide the rows after it. The input is
// printed with each failure because the rows have no names.
void run(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        Outcome outcome = check(c->text);
        EXPECT_EQ(outcome.message, c->message) << c->text;
        EXPECT_EQ(outcome.covered, c->covered) << c->text;
    }
}

// Takes the array by reference so that its length is deduced, and a table can gain rows without a
// count to update.
template <size_t N>
void run(const Case (&cases)[N]) {
    run(cases, cases + N);
}

TEST(ValidContainer, FieldAttributesAndDisplayWithTransparent) {
    const Case cases[] = {
        {"#[from] struct E(X);", diag::from_not_on_field, "#[from]"},
        {"#[source] struct E(X);", diag::source_not_on_field, "#[source]"},
        {"#[backtrace] struct E(X);", diag::backtrace_not_on_field, "#[backtrace]"},
        {"#[source] enum E {}", diag::source_not_on_field, "#[source]"},
        {"enum E { #[backtrace] A(X) }", diag::backtrace_not_on_field, "#[backtrace]"},
        // The rules run in a fixed order, whatever order the attributes are written in.
        {"#[backtrace] #[source] #[from] struct E(X);", diag::from_not_on_field, "#[from]"},
        {"#[error(transparent)] #[backtrace] #[source] struct E(X);", diag::source_not_on_field,
         "#[source]"},
        {"#[error(transparent)] #[error(\"x\")] struct E(X);", diag::transparent_and_display, "#[error(\"x\")]"},
        {"#[from] #[error(transparent)] #[error(\"x\")] struct E(X);", diag::from_not_on_field, "#[from]"},
        {"enum E { #[error(\"x\")] #[error(transparent)] A(X) }", diag::transparent_and_display, "#[error(\"x\")]"},
        // A variant's own transparency wins over the enum's display.
        {"#[error(\"x\")] enum E { #[error(transparent)] A(X), B }", "", ""},
        {"#[error(transparent)] #[error(\"x\")] enum E {}", diag::transparent_and_display, "#[error(\"x\")]"},
        {"#[error(\"x\")] enum E { #[error(\"y\")] A(X) }", "", ""},
    };
    run(cases);
}

TEST(ValidTransparent, ExactlyOneFieldWithoutSource) {
    const Case cases[] = {
        {"#[error(transparent)] struct E;", diag::transparent_field_count, "#[error(transparent)]"},
        {"#[error(transparent)] struct E {}", diag::transparent_field_count, "#[error(transparent)]"},
        {"#[error(transparent)] struct E(A, B);", diag::transparent_field_count, "#[error(transparent)]"},
        {"#[error(transparent)] struct E { #[source] e: X }", diag::transparent_struct_source, "#[source]"},
        {"#[error(transparent)] struct E(X);", "", ""},
        {"#[error(transparent)] struct E(#[from] X);", "", ""},
        {"#[error(transparent)] struct E(#[backtrace] X);", "", ""},
        // The field count is checked before the rules across the fields.
        {"#[error(transparent)] struct E(#[from] A, #[from] B);", diag::transparent_field_count,
         "#[error(transparent)]"},
        // A variant of the wrong shape is reported whole, also when it inherits transparency.
        {"enum E { #[error(transparent)] A(X, Y) }", diag::transparent_field_count, "#[error(transparent)] A(X, Y)"},
        {"enum E { #[error(transparent)] A }", diag::transparent_field_count, "#[error(transparent)] A"},
        {"#[error(transparent)] enum E { A(X), B { x: X, y: Y } }", diag::transparent_field_count, "B { x: X, y: Y }"},
        {"enum E { #[error(transparent)] A(#[source] X) }", diag::transparent_variant_source, "#[source]"},
        {"#[error(transparent)] enum E { A(#[source] X) }", diag::transparent_variant_source, "#[source]"},
        {"#[error(transparent)] enum E { A(X), #[error(\"b\")] B(X, Y) }", "", ""},
    };
    run(cases);
}

TEST(ValidFieldList, DuplicatesTransparentAndFromRules) {
    const Case cases[] = {
        {"struct E(#[from] A, #[ from ] B);", diag::duplicate_from, "#[ from ]"},
        {"struct E { #[source] a: A, #[ source ] b: B }", diag::duplicate_source, "#[ source ]"},
        {"struct E { #[backtrace] a: A, #[ backtrace ] b: B }", diag::duplicate_backtrace, "#[ backtrace ]"},
        {"enum E { A(#[from] X, #[ from ] Y) }", diag::duplicate_from, "#[ from ]"},
        {"struct E { #[error(transparent)] a: A }", diag::transparent_on_field, "#[error(transparent)]"},
        // Per field: the markers first, then transparency; fields in declaration order.
        {"struct E { #[from] a: A, #[error(transparent)] #[ from ] b: B }", diag::duplicate_from, "#[ from ]"},
        {"struct E { #[error(transparent)] a: A, #[from] b: B, #[ from ] c: C }",
         diag::transparent_on_field, "#[error(transparent)]"},
        {"struct E { #[from] a: X, #[source] b: Y }", diag::from_not_source, "#[from]"},
        {"struct E { #[from] #[source] a: X }", "", ""},
        {"struct E { #[from] a: X, #[source] b: Y, c: Z }", diag::from_not_source, "#[from]"},
        // A field named `source` is no marked source: the limit applies instead.
        {"struct E { #[from] a: X, source: Y }", diag::from_extra_fields, "#[from]"},
        {"struct E { #[from] source: X, bt: Backtrace }", "", ""},
        {"struct E { #[from] source: X, bt: Backtrace, x: u8 }", diag::from_extra_fields, "#[from]"},
        {"struct E { #[from] #[backtrace] source: X, bt: Backtrace }", diag::from_extra_fields, "#[from]"},
        {"struct E { #[from] source: X, #[backtrace] bt: Option<Backtrace> }", "", ""},
        {"struct E { #[from] source: X, #[backtrace] bt: B, c: Backtrace }", diag::from_extra_fields,
         "#[from]"},
        // The converted field's own backtrace type counts too.
        {"struct E(#[from] Backtrace, X);", "", ""},
        {"struct E(#[from] X);", "", ""},
        {"struct E(X, #[from] Y);", diag::from_extra_fields, "#[from]"},
        {"struct E { #[source] a: X, b: Y, c: Z }", "", ""},
    };
    run(cases);
}

TEST(ValidFieldList, LifetimeOfTheTestedSourceType) {
    const Case cases[] = {
        {"struct E<'a> { #[source] s: &'a X }", diag::non_static_source, "&'a X"},
        {"struct E<'a>(#[from] W<'a>);", diag::non_static_source, "W<'a>"},
        {"struct E<'a> { #[source] s: Vec<W<'a>>, x: u8 }", diag::non_static_source, "Vec<W<'a>>"},
        {"struct E<'a> { #[source] s: &'static W<'a> }", "", ""},
        // A field named `source` without a marker is not tested.
        {"struct E<'a> { source: &'a X }", "", ""},
        // The from limit comes first.
        {"struct E<'a> { #[from] a: &'a X, b: Y }", diag::from_extra_fields, "#[from]"},
        {"enum E<'a> { A { #[source] s: Option<&'a X> } }", diag::non_static_source, "Option<&'a X>"},
    };
    run(cases);
}

TEST(ValidLifetime, ShapesThatBorrowNonStatically) {
    struct Shape {
        std::string_view type;
        bool non_static;
    };
    const Shape shapes[] = {
        {"&'a E", true},
        {"&'_ E", true},
        {"&'a mut E", true},
        {"W<'a>", true},
        {"W<'_>", true},
        {"Vec<W<'a>>", true},
        {"Option<&'a E>", true},
        {"W<T, 'b>", true},
        {"&E", false},
        {"&'static W<'a>", false},
        {"W<'static>", false},
        {"(W<'a>,)", false},
        {"[W<'a>; 1]", false},
        {"[W<'a>]", false},
        {"*const W<'a>", false},
        {"Box<dyn Error + 'a>", false},
        {"m::W<'a>::E", false},
        {"<W<'a> as Tr>::E", false},
        {"W<Item = &'a E>", false},
        {"W<N>", false},
        {"fn(&'a E)", false},
    };
    for (const Shape& s : shapes) {
        BufferedParseStream input(test::lex_source(s.type).tokens);
        Result<Type> ty = parse_type(input);
        ASSERT_TRUE(ty.ok() && input.is_empty()) << s.type;
        EXPECT_EQ(mentions_non_static_lifetime(*ty), s.non_static) << s.type;
    }
}

TEST(ValidField, DisplayAttributeOnAField) {
    const Case cases[] = {
        {"struct E(#[error(\"x\")] A);", diag::display_on_field, "#[error(\"x\")]"},
        {"#[error(transparent)] struct E(#[error(\"x\")] A);", diag::display_on_field, "#[error(\"x\")]"},
        {"enum E { A { #[error(\"x\")] a: A } }", diag::display_on_field, "#[error(\"x\")]"},
        // The rules across the fields run over all of them before any field's own check.
        {"struct E(#[error(\"x\")] A, #[from] B, #[ from ] C);", diag::duplicate_from, "#[ from ]"},
    };
    run(cases);
}

TEST(ValidEnum, MissingDisplayAndVariantOrder) {
    const Case cases[] = {
        {"enum E { #[error(\"a\")] A, B }", diag::missing_display, "B"},
        {"enum E { #[error(\"a\")] A, #[allow(unused)] B { x: u8 } }", diag::missing_display,
         "#[allow(unused)] B { x: u8 }"},
        {"enum E { #[error(\"a\")] A, B = 3 }", diag::missing_display, "B = 3"},
        {"enum E { A, B(X) }", "", ""},
        {"enum E { #[error(transparent)] A(X), B }", "", ""},
        {"enum E { #[error(transparent)] A(X), #[error(\"b\")] B }", "", ""},
        {"enum E {}", "", ""},
        {"#[error(\"e\")] enum E { A, B }", "", ""},
        // All checks of one variant run before the next variant is looked at.
        {"enum E { #[error(\"a\")] A, B, #[error(\"c\")] C(#[from] X, #[from] Y) }", diag::missing_display, "B"},
        {"enum E { #[error(\"a\")] A(#[from] X, #[ from ] Y), B }", diag::duplicate_from, "#[ from ]"},
        // Conflicting conversions are looked for only once every variant has passed.
        {"enum E { #[error(\"a\")] A(#[from] X), #[error(\"b\")] B(#[from] X), C }", diag::missing_display, "C"},
    };
    run(cases);
}

TEST(ValidEnum, TwoVariantsConvertingFromOneType) {
    const Case cases[] = {
        {"#[error(\"e\")] enum E { A(#[from] std::io::Error), B(#[from] std :: io :: Error) }",
         diag::from_same_type, "#[from] std :: io :: Error"},
        {"#[error(\"e\")] enum E { A { #[from] e: X }, B(#[from] X) }", diag::from_same_type, "#[from] X"},
        {"#[error(\"e\")] enum E { A(#[from] X), B(#[from] Y), C { #[from] #[source] c: X } }",
         diag::from_same_type, "#[from] #[source] c: X"},
        {"#[error(\"e\")] enum E { A(#[from] Option<E>), B(#[from] E) }", "", ""},
        {"#[error(\"e\")] enum E { A(#[from] io::Error), B(#[from] std::io::Error) }", "", ""},
        {"#[error(\"e\")] enum E { A(#[from] X), B(#[source] X), C(X) }", "", ""},
    };
    run(cases);
}

}  // namespace
}  // namespace fw
