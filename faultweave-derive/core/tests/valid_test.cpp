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
#include "syntax/parser.h"
#include "test_support.h"
#include "model/valid.h"

namespace fw {
namespace {

using test::Source;

constexpr std::string_view kFromOnContainer =
    "not expected here; the #[from] attribute belongs on a specific field";
constexpr std::string_view kSourceOnContainer =
    "not expected here; the #[source] attribute belongs on a specific field";
constexpr std::string_view kBacktraceOnContainer =
    "not expected here; the #[backtrace] attribute belongs on a specific field";
constexpr std::string_view kBoth = "cannot have both #[error(transparent)] and a display attribute";
constexpr std::string_view kOneField = "#[error(transparent)] requires exactly one field";
constexpr std::string_view kStructSource = "transparent error struct can't contain #[source]";
constexpr std::string_view kVariantSource = "transparent variant can't contain #[source]";
constexpr std::string_view kDupFrom = "duplicate #[from] attribute";
constexpr std::string_view kDupSource = "duplicate #[source] attribute";
constexpr std::string_view kDupBacktrace = "duplicate #[backtrace] attribute";
constexpr std::string_view kFieldTransparent =
    "#[error(transparent)] needs to go outside the enum or struct, not on an individual field";
constexpr std::string_view kFromNotSource =
    "#[from] is only supported on the source field, not any other field";
constexpr std::string_view kFromFields =
    "deriving From requires no fields other than source and backtrace";
constexpr std::string_view kLifetime =
    "non-static lifetimes are not allowed in the source of an error, because std::error::Error "
    "requires the source is dyn Error + 'static";
constexpr std::string_view kFieldDisplay =
    "not expected here; the #[error(...)] attribute belongs on top of a struct or an enum variant";
constexpr std::string_view kMissing = "missing #[error(\"...\")] display attribute";
constexpr std::string_view kSameFrom =
    "cannot derive From because another variant has the same source type";

struct Outcome {
    std::string message;  // empty when the check passed
    std::string covered;
};

// Parses, builds and checks; the item stays in place while the model points into it.
Outcome check(std::string_view text) {
    Source source = test::lex_source(text);
    Result<ParsedItem> parsed = parse_derive_input(source.tokens);
    if (!parsed.ok()) return {"parse: " + std::move(parsed).error().message(), ""};
    auto item = std::make_unique<ParsedItem>(std::move(parsed).value());
    Result<ErrorInput> input = ErrorInput::build(*item);
    if (!input.ok()) return {"build: " + std::move(input).error().message(), ""};
    Status status = input->check();
    if (status.ok()) return {"", ""};
    SpannedError error = std::move(status).error();
    EXPECT_EQ(error.messages().size(), 1u) << text;
    const ErrorMessage& first = error.messages().front();
    return {first.message, test::covered(source, first)};
}

struct Case {
    std::string_view text;
    std::string_view message;  // empty: passes
    std::string_view covered;
};

void run(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        Outcome outcome = check(c->text);
        EXPECT_EQ(outcome.message, c->message) << c->text;
        EXPECT_EQ(outcome.covered, c->covered) << c->text;
    }
}

template <size_t N>
void run(const Case (&cases)[N]) {
    run(cases, cases + N);
}

TEST(ValidContainer, FieldAttributesAndDisplayWithTransparent) {
    const Case cases[] = {
        {"#[from] struct E(X);", kFromOnContainer, "#[from]"},
        {"#[source] struct E(X);", kSourceOnContainer, "#[source]"},
        {"#[backtrace] struct E(X);", kBacktraceOnContainer, "#[backtrace]"},
        {"#[source] enum E {}", kSourceOnContainer, "#[source]"},
        {"enum E { #[backtrace] A(X) }", kBacktraceOnContainer, "#[backtrace]"},
        // The rules run in a fixed order, whatever order the attributes are written in.
        {"#[backtrace] #[source] #[from] struct E(X);", kFromOnContainer, "#[from]"},
        {"#[error(transparent)] #[backtrace] #[source] struct E(X);", kSourceOnContainer,
         "#[source]"},
        {"#[error(transparent)] #[error(\"x\")] struct E(X);", kBoth, "#[error(\"x\")]"},
        {"#[from] #[error(transparent)] #[error(\"x\")] struct E(X);", kFromOnContainer, "#[from]"},
        {"enum E { #[error(\"x\")] #[error(transparent)] A(X) }", kBoth, "#[error(\"x\")]"},
        // A variant's own transparency wins over the enum's display.
        {"#[error(\"x\")] enum E { #[error(transparent)] A(X), B }", "", ""},
        {"#[error(transparent)] #[error(\"x\")] enum E {}", kBoth, "#[error(\"x\")]"},
        {"#[error(\"x\")] enum E { #[error(\"y\")] A(X) }", "", ""},
    };
    run(cases);
}

TEST(ValidTransparent, ExactlyOneFieldWithoutSource) {
    const Case cases[] = {
        {"#[error(transparent)] struct E;", kOneField, "#[error(transparent)]"},
        {"#[error(transparent)] struct E {}", kOneField, "#[error(transparent)]"},
        {"#[error(transparent)] struct E(A, B);", kOneField, "#[error(transparent)]"},
        {"#[error(transparent)] struct E { #[source] e: X }", kStructSource, "#[source]"},
        {"#[error(transparent)] struct E(X);", "", ""},
        {"#[error(transparent)] struct E(#[from] X);", "", ""},
        {"#[error(transparent)] struct E(#[backtrace] X);", "", ""},
        // The field count is checked before the rules across the fields.
        {"#[error(transparent)] struct E(#[from] A, #[from] B);", kOneField,
         "#[error(transparent)]"},
        // A variant of the wrong shape is reported whole, also when it inherits transparency.
        {"enum E { #[error(transparent)] A(X, Y) }", kOneField, "#[error(transparent)] A(X, Y)"},
        {"enum E { #[error(transparent)] A }", kOneField, "#[error(transparent)] A"},
        {"#[error(transparent)] enum E { A(X), B { x: X, y: Y } }", kOneField, "B { x: X, y: Y }"},
        {"enum E { #[error(transparent)] A(#[source] X) }", kVariantSource, "#[source]"},
        {"#[error(transparent)] enum E { A(#[source] X) }", kVariantSource, "#[source]"},
        {"#[error(transparent)] enum E { A(X), #[error(\"b\")] B(X, Y) }", "", ""},
    };
    run(cases);
}

TEST(ValidFieldList, DuplicatesTransparentAndFromRules) {
    const Case cases[] = {
        {"struct E(#[from] A, #[ from ] B);", kDupFrom, "#[ from ]"},
        {"struct E { #[source] a: A, #[ source ] b: B }", kDupSource, "#[ source ]"},
        {"struct E { #[backtrace] a: A, #[ backtrace ] b: B }", kDupBacktrace, "#[ backtrace ]"},
        {"enum E { A(#[from] X, #[ from ] Y) }", kDupFrom, "#[ from ]"},
        {"struct E { #[error(transparent)] a: A }", kFieldTransparent, "#[error(transparent)]"},
        // Per field: the markers first, then transparency; fields in declaration order.
        {"struct E { #[from] a: A, #[error(transparent)] #[ from ] b: B }", kDupFrom, "#[ from ]"},
        {"struct E { #[error(transparent)] a: A, #[from] b: B, #[ from ] c: C }",
         kFieldTransparent, "#[error(transparent)]"},
        {"struct E { #[from] a: X, #[source] b: Y }", kFromNotSource, "#[from]"},
        {"struct E { #[from] #[source] a: X }", "", ""},
        {"struct E { #[from] a: X, #[source] b: Y, c: Z }", kFromNotSource, "#[from]"},
        // A field named `source` is no marked source: the limit applies instead.
        {"struct E { #[from] a: X, source: Y }", kFromFields, "#[from]"},
        {"struct E { #[from] source: X, bt: Backtrace }", "", ""},
        {"struct E { #[from] source: X, bt: Backtrace, x: u8 }", kFromFields, "#[from]"},
        {"struct E { #[from] #[backtrace] source: X, bt: Backtrace }", kFromFields, "#[from]"},
        {"struct E { #[from] source: X, #[backtrace] bt: Option<Backtrace> }", "", ""},
        {"struct E { #[from] source: X, #[backtrace] bt: B, c: Backtrace }", kFromFields,
         "#[from]"},
        // The converted field's own backtrace type counts too.
        {"struct E(#[from] Backtrace, X);", "", ""},
        {"struct E(#[from] X);", "", ""},
        {"struct E(X, #[from] Y);", kFromFields, "#[from]"},
        {"struct E { #[source] a: X, b: Y, c: Z }", "", ""},
    };
    run(cases);
}

TEST(ValidFieldList, LifetimeOfTheTestedSourceType) {
    const Case cases[] = {
        {"struct E<'a> { #[source] s: &'a X }", kLifetime, "&'a X"},
        {"struct E<'a>(#[from] W<'a>);", kLifetime, "W<'a>"},
        {"struct E<'a> { #[source] s: Vec<W<'a>>, x: u8 }", kLifetime, "Vec<W<'a>>"},
        {"struct E<'a> { #[source] s: &'static W<'a> }", "", ""},
        // A field named `source` without a marker is not tested.
        {"struct E<'a> { source: &'a X }", "", ""},
        // The from limit comes first.
        {"struct E<'a> { #[from] a: &'a X, b: Y }", kFromFields, "#[from]"},
        {"enum E<'a> { A { #[source] s: Option<&'a X> } }", kLifetime, "Option<&'a X>"},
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
        ParseStream input = ParseStream::over(test::lex_source(s.type).tokens);
        Result<Type> ty = parse_type(input);
        ASSERT_TRUE(ty.ok() && input.is_empty()) << s.type;
        EXPECT_EQ(mentions_non_static_lifetime(*ty), s.non_static) << s.type;
    }
}

TEST(ValidField, DisplayAttributeOnAField) {
    const Case cases[] = {
        {"struct E(#[error(\"x\")] A);", kFieldDisplay, "#[error(\"x\")]"},
        {"#[error(transparent)] struct E(#[error(\"x\")] A);", kFieldDisplay, "#[error(\"x\")]"},
        {"enum E { A { #[error(\"x\")] a: A } }", kFieldDisplay, "#[error(\"x\")]"},
        // The rules across the fields run over all of them before any field's own check.
        {"struct E(#[error(\"x\")] A, #[from] B, #[ from ] C);", kDupFrom, "#[ from ]"},
    };
    run(cases);
}

TEST(ValidEnum, MissingDisplayAndVariantOrder) {
    const Case cases[] = {
        {"enum E { #[error(\"a\")] A, B }", kMissing, "B"},
        {"enum E { #[error(\"a\")] A, #[allow(unused)] B { x: u8 } }", kMissing,
         "#[allow(unused)] B { x: u8 }"},
        {"enum E { #[error(\"a\")] A, B = 3 }", kMissing, "B = 3"},
        {"enum E { A, B(X) }", "", ""},
        {"enum E { #[error(transparent)] A(X), B }", "", ""},
        {"enum E { #[error(transparent)] A(X), #[error(\"b\")] B }", "", ""},
        {"enum E {}", "", ""},
        {"#[error(\"e\")] enum E { A, B }", "", ""},
        // All checks of one variant run before the next variant is looked at.
        {"enum E { #[error(\"a\")] A, B, #[error(\"c\")] C(#[from] X, #[from] Y) }", kMissing, "B"},
        {"enum E { #[error(\"a\")] A(#[from] X, #[ from ] Y), B }", kDupFrom, "#[ from ]"},
        // Conflicting conversions are looked for only once every variant has passed.
        {"enum E { #[error(\"a\")] A(#[from] X), #[error(\"b\")] B(#[from] X), C }", kMissing, "C"},
    };
    run(cases);
}

TEST(ValidEnum, TwoVariantsConvertingFromOneType) {
    const Case cases[] = {
        {"#[error(\"e\")] enum E { A(#[from] std::io::Error), B(#[from] std :: io :: Error) }",
         kSameFrom, "#[from] std :: io :: Error"},
        {"#[error(\"e\")] enum E { A { #[from] e: X }, B(#[from] X) }", kSameFrom, "#[from] X"},
        {"#[error(\"e\")] enum E { A(#[from] X), B(#[from] Y), C { #[from] #[source] c: X } }",
         kSameFrom, "#[from] #[source] c: X"},
        {"#[error(\"e\")] enum E { A(#[from] Option<E>), B(#[from] E) }", "", ""},
        {"#[error(\"e\")] enum E { A(#[from] io::Error), B(#[from] std::io::Error) }", "", ""},
        {"#[error(\"e\")] enum E { A(#[from] X), B(#[source] X), C(X) }", "", ""},
    };
    run(cases);
}

}  // namespace
}  // namespace fw
