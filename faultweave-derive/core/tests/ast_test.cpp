// Building the model: a derive input's source text in; members and their spans, inherited
// attributes, type-parameter mentions or the first error (message and covered text) out.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "model/ast.h"
#include "model/diagnostics.h"
#include "syntax/parser.h"
#include "model_support.h"
#include "test_support.h"
#include "token/parse_diagnostics.h"

namespace fw {
namespace {

using test::canon;
using test::covered;
using test::lex_source;
using test::Source;

// The model with the source text an attribute covers.
struct Built : test::BuiltModel {
    using BuiltModel::BuiltModel;
    std::string_view covered(const Attribute* attr) const {
        // A null attribute gives the empty text, so the tables below can write "" for a slot that
        // holds nothing.
        return attr ? source.map.covered(attr->range.first_span(), attr->range.last_span()) : "";
    }
};

// "name@covered" for a named member, "index@covered" for a positional one.
std::string describe(const Built& built, const List<FieldInput>& fields) {
    std::string out;
    for (const FieldInput& field : fields) {
        // The space goes before each entry but the first, so an empty field list renders as "",
        // the same for `struct S;`, `struct S {}` and `struct S();`.
        if (!out.empty()) out += ' ';
        // The name is the identifier's text with any raw prefix kept, which is why the table
        // expects `r#type@r#type`.
        out += field.member.named ? std::string(field.member.ident.text) : std::to_string(field.member.index);
        out += '@';
        out += built.source.map.covered(member_span(field.member));
    }
    return out;
}

struct MemberCase {
    std::string_view text;
    std::string_view members;  // describe() of the struct's fields, or of each variant's, by `|`
};

// A named member covers its own identifier. A positional one has no token of its own and borrows a
// span: the display literal if there is one, else the `transparent` keyword, else the call site. A
// variant's own attribute comes before the enum's, so in the enum marked `"e{0}"` the field of `B`
// covers `"v{0}"` while both fields of `A` cover `"e{0}"`.
TEST(AstBuild, MembersCarryThePositionalSpanOfTheirOwner) {
    const MemberCase cases[] = {
        {"struct S;", ""},
        {"struct S {}", ""},
        {"struct S();", ""},
        {"#[error(\"{0}\")] struct S(u8, u16);", "0@\"{0}\" 1@\"{0}\""},
        {"#[error(transparent)] struct S(E);", "0@transparent"},
        {"#[error(\"x\")] #[error(transparent)] struct S(E);", "0@\"x\""},
        {"struct S(u8);", "0@<call_site>"},
        {"#[error(\"x\")] struct S { a: u8, r#type: u16 }", "a@a r#type@r#type"},
        {"#[error(\"e{0}\")] enum E { A(u8, u8), #[error(\"v{0}\")] B(u8), "
         "#[error(transparent)] C(X), D, F {} }",
         "0@\"e{0}\" 1@\"e{0}\"|0@\"v{0}\"|0@transparent||"},
        {"#[error(transparent)] enum E { A(X), #[error(\"v\")] B(u8) }",
         "0@transparent|0@\"v\""},
        {"enum E { A(u8), #[error(\"v\")] B(u8), C { x: u8 } }",
         "0@<call_site>|0@\"v\"|x@x"},
        {"enum E {}", ""},
    };
    for (const MemberCase& c : cases) {
        Built built(c.text);
        // The assertion leaves the test here, because the lines below dereference the model.
        ASSERT_TRUE(built.input) << c.text;
        std::string members;
        if (built.input->is_struct()) {
            members = describe(built, built.as_struct()->fields);
        } else {
            const EnumInput& input = *built.as_enum();
            for (size_t i = 0; i < input.variants.size(); ++i) {
                // The bar depends on the variant's position and not on whether it has fields, so
                // fieldless variants keep their place. The five variants A, B, C, D, F give four
                // bars, the last two with nothing after them.
                if (i > 0) members += '|';
                members += describe(built, input.variants[i].fields);
            }
        }
        EXPECT_EQ(members, c.members) << c.text;
    }
}

// The model doesn't copy generics, fields, types or variants: its records hold pointers into the
// parsed item, which must therefore stay alive and in place as long as the model is used. The
// checks compare addresses, so an equal copy would fail them.
TEST(AstBuild, RecordsPointIntoTheParsedItem) {
    Built built("#[error(\"x\")] struct S<T> where T: Clone { a: T, b: u8 }");
    ASSERT_TRUE(built.input);
    const StructInput& input = *built.as_struct();
    EXPECT_EQ(input.ident.text, "S");
    EXPECT_EQ(built.source.map.covered(input.ident.span), "S");
    EXPECT_EQ(input.input_generics, &built.item->generics);
    ASSERT_EQ(input.fields.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(input.fields[i].syntax, &built.item->fields.fields[i]);
        // The type pointer leads to the type inside the same parsed field that `syntax` points to,
        // not to a separate copy.
        EXPECT_EQ(input.fields[i].ty, &built.item->fields.fields[i].ty);
    }
    // `syntax` stands for the whole attribute, from `#` to the closing bracket, whereas the format
    // literal inside it has a span of its own.
    EXPECT_EQ(built.covered(input.attrs.display->syntax), "#[error(\"x\")]");

    Built enum_built("enum E<'a> { #[error(\"a\")] A { x: &'a u8 }, B = 2 }");
    ASSERT_TRUE(enum_built.input);
    const EnumInput& e = *enum_built.as_enum();
    EXPECT_EQ(e.ident.text, "E");
    EXPECT_EQ(e.input_generics, &enum_built.item->generics);
    ASSERT_EQ(e.variants.size(), 2u);
    EXPECT_EQ(e.variants[0].ident.text, "A");
    EXPECT_EQ(enum_built.source.map.covered(e.variants[1].ident.span), "B");
    EXPECT_EQ(e.variants[0].syntax, &enum_built.item->variants[0]);
    EXPECT_EQ(e.variants[1].syntax, &enum_built.item->variants[1]);
    // Fields of a variant point into that variant's own field list, one level deeper than the
    // fields of a struct.
    EXPECT_EQ(e.variants[0].fields.at(0).syntax, &enum_built.item->variants[0].fields.fields[0]);
}

TEST(AstBuild, MemberPrintsAsIdentifierOrIndex) {
    Source source = lex_source("r#type _7");
    const FieldMember named = FieldMember::named_member(Ident{"r#type", source.tokens[0].span});
    // The index 12 is paired with the span of `_7`, so its number and the text it covers differ.
    // Printing must take the number from the index and the location from the span; mixing them up
    // would print `_7` or lose the span.
    const FieldMember positional = FieldMember::positional(12, source.tokens[1].span);
    TokenStream out;
    named.append_to(out);
    positional.append_to(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out.to_string(), "r#type 12");
    EXPECT_TRUE(out[0].is_ident("r#type"));
    // A positional member prints as an unsuffixed number literal, the form a tuple field access
    // such as `self.12` needs; an identifier token would not do there.
    EXPECT_TRUE(out[1].is_literal());
    EXPECT_EQ(source.map.covered(out[0].span), "r#type");
    EXPECT_EQ(source.map.covered(out[1].span), "_7");
    EXPECT_EQ(member_span(named), source.tokens[0].span);
    EXPECT_EQ(member_span(positional), source.tokens[1].span);
}

// Equality looks at the kind of member and its name or index and leaves the span out, so the same
// field mentioned at two places in the source compares equal.
TEST(AstBuild, MembersCompareWithoutSpans) {
    Span a = Span{1}, b = Span{2};
    EXPECT_EQ(FieldMember::named_member(Ident{"x", a}), FieldMember::named_member(Ident{"x", b}));
    EXPECT_EQ(FieldMember::positional(3, a), FieldMember::positional(3, b));
    EXPECT_NE(FieldMember::positional(3, a), FieldMember::positional(4, a));
    // The raw prefix counts as part of the name: `type` and `r#type` are different members here.
    EXPECT_NE(FieldMember::named_member(Ident{"type", a}),
              FieldMember::named_member(Ident{"r#type", a}));
    // A field named `_0` is not positional field 0, although the format rewrite uses the name `_0`
    // for that positional field.
    EXPECT_NE(FieldMember::named_member(Ident{"_0", a}), FieldMember::positional(0, a));
}

// Building the model goes a step further than collecting attributes: the format is rewritten
// against the fields. `{0}` becomes `{_0}`, since a format placeholder can name an argument but
// not a tuple field, and the named argument `_0 = _0.as_display()` is appended to supply it.
TEST(AstBuild, StructDisplayIsRewrittenAgainstItsFields) {
    Built built("#[error(\"{0}\")] struct S(u8);");
    ASSERT_TRUE(built.input);
    const DisplayAttr& display = *built.as_struct()->attrs.display;
    EXPECT_EQ(display.format.value, "{_0}");
    // The rewrite changes the value only. The span still covers the literal as the user wrote it,
    // so a message about the format lands on `{0}` and not on text absent from the source.
    EXPECT_EQ(built.source.map.covered(display.format.span()), "\"{0}\"");
    EXPECT_EQ(display.args.to_string(), canon(", _0 = _0.as_display()"));
    EXPECT_TRUE(display.needs_format_args);
    EXPECT_TRUE(display.uses_as_display);
}

// One enum format can mean something different in each variant, so it is copied first and then
// rewritten against that variant's fields. From the same `{0}`, `A(bool)` gets `{_0}` and an
// argument, while `B { x: u8 }` keeps `{0}`. Rewriting a shared record would let one variant's
// result leak into the next.
TEST(AstBuild, VariantsInheritTheEnumDisplayAsTheirOwnRewrittenCopy) {
    Built built("#[error(\"{0}\")] enum E { A(bool), B { x: u8 }, #[error(\"own\")] C(u8) }");
    ASSERT_TRUE(built.input);
    const EnumInput& input = *built.as_enum();
    // The enum's own record stays as read: it is only the source of the copies.
    ASSERT_TRUE(input.attrs.display);
    EXPECT_EQ(input.attrs.display->format.value, "{0}");
    EXPECT_TRUE(input.attrs.display->args.empty());
    EXPECT_FALSE(input.attrs.display->uses_as_display);

    const DisplayAttr& a = *input.variants[0].attrs.display;
    // The copy still points to the enum's attribute, as the variant has no attribute of its own to
    // refer to.
    EXPECT_EQ(a.syntax, input.attrs.display->syntax);
    EXPECT_EQ(a.format.value, "{_0}");
    EXPECT_EQ(a.args.to_string(), canon(", _0 = _0.as_display()"));
    // Each pair holds a field's position and the trait its placeholder asks for. A plain `{0}`
    // asks for Display on field 0, hence the single pair.
    EXPECT_EQ(a.field_traits, (FieldTraits{{0, FormatTrait::Display}}));

    // B has no positional field 0: its copy keeps the text, but it is still rewritten.
    const DisplayAttr& b = *input.variants[1].attrs.display;
    EXPECT_EQ(b.syntax, input.attrs.display->syntax);
    EXPECT_EQ(b.format.value, "{0}");
    EXPECT_TRUE(b.needs_format_args);

    const DisplayAttr& c = *input.variants[2].attrs.display;
    // A display attribute on the variant replaces the enum's entirely; nothing of `{0}` reaches
    // `C`.
    EXPECT_EQ(built.covered(c.syntax), "#[error(\"own\")]");
    EXPECT_EQ(c.format.value, "own");
    for (const VariantInput& variant : input.variants) EXPECT_FALSE(variant.attrs.transparent);
}

struct InheritCase {
    std::string_view text;
    // Per variant, "display-attribute/transparent-attribute" as covered text ("" for none).
    std::vector<std::string_view> variants;
};

// A variant that has either form of its own takes neither from the enum. One that has none takes
// the enum's display, and the enum's transparency only if there is no display to take: with both
// on the enum, `A` ends up with `#[error("x")]/`, the display alone.
TEST(AstBuild, VariantsInheritTransparencyOnlyWithoutDisplay) {
    const InheritCase cases[] = {
        // A transparent variant does not take the enum's display; the others do.
        {"#[error(\"x\")] enum E { #[error(transparent)] A(X), B }",
         {"/#[error(transparent)]", "#[error(\"x\")]/"}},
        {"#[error(transparent)] enum E { A(X), #[error(\"v\")] B, #[error( transparent )] C(X) }",
         {"/#[error(transparent)]", "#[error(\"v\")]/", "/#[error( transparent )]"}},
        {"enum E { A, #[error(transparent)] B(X) }", {"/", "/#[error(transparent)]"}},
        {"#[error(\"x\")] #[error(transparent)] enum E { A }", {"#[error(\"x\")]/"}},
    };
    for (const InheritCase& c : cases) {
        Built built(c.text);
        ASSERT_TRUE(built.input) << c.text;
        const EnumInput& input = *built.as_enum();
        // The sizes must agree before the loop, which runs over the expected list and indexes the
        // variants with the same `i`.
        ASSERT_EQ(input.variants.size(), c.variants.size()) << c.text;
        for (size_t i = 0; i < c.variants.size(); ++i) {
            const AttrSet& attrs = input.variants[i].attrs;
            // An empty slot is passed on as a null attribute and adds no text, so a variant with
            // neither form renders as a bare `/`.
            std::string got(built.covered(attrs.display ? attrs.display->syntax : nullptr));
            got += '/';
            got += built.covered(attrs.transparent ? attrs.transparent->syntax : nullptr);
            EXPECT_EQ(got, c.variants[i]) << c.text << " variant " << i;
        }
    }
}

TEST(AstBuild, InheritedTransparencyKeepsTheEnumKeywordSpan) {
    Built built("#[error(transparent)] enum E { A(X) }");
    ASSERT_TRUE(built.input);
    const VariantInput& a = built.as_enum()->variants[0];
    ASSERT_TRUE(a.attrs.transparent);
    // Comparing the spans shows that the copy refers to the enum's keyword itself. The variant has
    // no such token, so a message about its transparency can only point at the enum's attribute.
    EXPECT_EQ(a.attrs.transparent->keyword_span, built.as_enum()->attrs.transparent->keyword_span);
    EXPECT_EQ(built.source.map.covered(a.attrs.transparent->keyword_span), "transparent");
}

// Where the `n`-th occurrence (from 0) of `part` starts in `text`.
size_t nth_occurrence(std::string_view text, std::string_view part, unsigned n) {
    // The loop moves on by one character per match and stops at npos. Without that test, npos + 1
    // would wrap to 0 and the search would start over from the beginning of the text.
    size_t at = text.find(part);
    while (n-- > 0 && at != std::string_view::npos) at = text.find(part, at + 1);
    return at;
}

struct FailureCase {
    std::string_view text;
    std::string_view message;
    std::string_view covered;
    unsigned occurrence = 0;  // which occurrence of the covered text, to tell equal ones apart
};

// Building stops at one error. A union is refused before its attributes are read, so
// `#[error(42)]` on one goes unreported. Otherwise the item's attributes come before its members,
// and each variant is finished, fields included, before the next: the bad `#[backtrace = 1]`
// inside `A` wins over `#[error(2)]` on `B`.
TEST(AstBuild, ReportsTheFirstProblemInSourceOrder) {
    const FailureCase cases[] = {
        {"union U { a: u8 }", diag::union_not_supported, "union U { a: u8 }"},
        {"#[error(42)] pub union U<T> { #[source(x)] a: T }", diag::union_not_supported,
         "#[error(42)] pub union U<T> { #[source(x)] a: T }"},
        {"#[error(42)] struct S { #[source(x)] a: E }", "expected string literal or `transparent`",
         "42"},
        {"struct S { a: E, #[source] #[source] b: E, #[error()] c: E }",
         diag::duplicate_source, "#[source]", 1},
        {"#[error = \"x\"] enum E { #[error(1)] A }", "expected parentheses: #[error(...)]", "="},
        {"enum E { #[error(1)] A, #[error(2)] B }", "expected string literal or `transparent`",
         "1"},
        {"enum E { A { #[backtrace = 1] a: B }, #[error(2)] B }", diag::unexpected_token_in_attribute,
         "="},
        {"#[error(\"x\")] enum E { A(#[from] #[from] X) }", diag::duplicate_from,
         "#[from]", 1},
        {"enum E { #[error(\"a\", .0usize)] A(u8) }", diag::expected_unsuffixed_integer, "0usize"},
    };
    for (const FailureCase& c : cases) {
        Built built(c.text, Built::Expect::Failure);
        ASSERT_TRUE(built.error) << c.text;
        const SpannedError& error = *built.error;
        EXPECT_EQ(error.message(), c.message) << c.text;
        EXPECT_EQ(covered(built.source, error.messages().front()), c.covered) << c.text;
        Span start = error.messages().front().start;
        // A span without a place in the source, such as the call site, has no range to compare, so
        // this is checked before the range is asked for.
        ASSERT_TRUE(built.source.map.knows(start)) << c.text;
        // The covered text alone can't tell two equal attributes apart. In `struct S { a: E,
        // #[source] #[source] b: E, ...` the first one starts at 17 and the second at 27, and the
        // duplicate error must start at 27.
        EXPECT_EQ(built.source.map.range(start).begin,
                  nth_occurrence(c.text, c.covered, c.occurrence))
            << c.text;
    }
}

struct MentionCase {
    std::string_view ty;
    bool mentions;
};

// A type counts when it is a path made of just a type parameter, or when the angle-bracket
// arguments of a path hold such a type at some depth. References, tuples, arrays, slices,
// pointers, function types, trait objects and associated-type bindings are not searched, so
// `Option<&'a T>` is false though `Option<Box<T>>` is true. `T::Kind` and `::T` are false as well,
// since the path is more than the bare parameter.
TEST(AstBuild, FieldsMentionTypeParametersThroughPathsOnly) {
    const MentionCase cases[] = {
        {"T", true},
        {"Vec<T>", true},
        {"Option<Box<T>>", true},
        {"Result<bool, T>", true},
        {"std::vec::Vec<U>", true},
        {"Foo<'a, T, N>", true},
        {"<X as Tr<Y>>::Kind<T>", true},
        {"&'a T", false},
        {"(T, bool)", false},
        {"[T; 4]", false},
        {"[T]", false},
        {"*const T", false},
        {"fn(T) -> T", false},
        {"Box<dyn Fn(T)>", false},
        {"Option<&'a T>", false},
        {"T::Kind", false},
        {"<T as Tr>::Kind", false},
        {"::T", false},
        {"Box<dyn Tr<T>>", false},
        {"Foo<Item = T>", false},
        {"Foo<T = u8>", false},
        {"X", true},
        {"a", false},
        {"N", false},
        {"Foo<'a, N>", false},
        {"[u8; N]", false},
    };
    for (const MentionCase& c : cases) {
        // The parameters cover each kind: the bound on `U` and the default on `X` don't keep them
        // from counting as type parameters, whereas the lifetime `'a` and the const `N` never
        // count.
        std::string text = "struct S<'a, T, U: Clone, const N: usize, X = u8> { f: " +
                           std::string(c.ty) + " }";
        Built built(text);
        ASSERT_TRUE(built.input) << c.ty;
        EXPECT_EQ(built.as_struct()->fields.at(0).mentions_type_param, c.mentions) << c.ty;
    }
}

}  // namespace
}  // namespace fw
