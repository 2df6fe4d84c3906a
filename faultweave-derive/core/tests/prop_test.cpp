// Field roles: a derive input's source text in; the chosen `#[from]`, source and backtrace fields,
// the span generated code reads a source at, and the enum-wide answers out.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/ast.h"
#include "model/prop.h"
#include "syntax/parser.h"
#include "model_support.h"
#include "test_support.h"

namespace fw {
namespace {

using test::Source;

struct Built : test::BuiltModel {
    using BuiltModel::BuiltModel;
    // Byte offset of the start of `span` in the source text.
    uint32_t offset(Span span) const { return source.map.range(span).begin; }
};

// The field's name, its index for a positional field, "-" for none.
std::string name_of(const FieldInput* field) {
    if (!field) return "-";
    return field->member.named ? std::string(field->member.ident.text) : std::to_string(field->member.index);
}

struct RoleCase {
    std::string_view body;  // the fields of a struct or variant, delimiters included
    std::string_view from;
    std::string_view source;
    std::string_view backtrace;
    std::string_view extra_backtrace;
};

// Both twins apply one rule; each case runs as a struct and as an enum variant.
const RoleCase kRoleCases[] = {
    {"{ a: A, b: B }", "-", "-", "-", "-"},
    {"{ #[source] a: A, #[from] b: B }", "b", "a", "-", "-"},
    // A marker beats the name, and the earliest marker of either kind wins.
    {"{ #[from] e: E, source: S }", "e", "e", "-", "-"},
    {"{ x: X, #[from] b: B, #[source] a: A }", "b", "b", "-", "-"},
    {"{ source: S, x: X }", "-", "source", "-", "-"},
    {"{ x: X, r#source: S }", "-", "-", "-", "-"},
    {"(A, B)", "-", "-", "-", "-"},
    {"(A, #[source] B)", "-", "1", "-", "-"},
    {"(#[from] A)", "0", "0", "-", "-"},
    {"()", "-", "-", "-", "-"},
    // The attribute beats the type; without it the first `Backtrace` wins.
    {"{ a: Backtrace, #[backtrace] b: Backtrace }", "-", "-", "b", "b"},
    {"{ a: Backtrace, b: Backtrace }", "-", "-", "a", "a"},
    {"{ a: Option<Backtrace> }", "-", "-", "-", "-"},
    {"{ #[backtrace] a: Option<Backtrace> }", "-", "-", "a", "a"},
    // A backtrace that is the converted field itself is no extra one.
    {"{ #[from] #[backtrace] e: E }", "e", "e", "e", "-"},
    {"{ #[from] e: E, bt: std::backtrace::Backtrace }", "e", "e", "bt", "bt"},
    {"(#[from] E, Backtrace)", "0", "0", "1", "1"},
    {"(#[from] Backtrace)", "0", "0", "0", "-"},
};

TEST(PropFieldRoles, StructAndVariantTwinsPickTheSameFields) {
    for (const RoleCase& c : kRoleCases) {
        const bool tuple = c.body.front() == '(';
        Built as_struct("struct E " + std::string(c.body) + (tuple ? ";" : ""));
        Built as_enum("enum E { V " + std::string(c.body) + " }");
        const StructInput* s = as_struct.as_struct();
        const EnumInput* e = as_enum.as_enum();
        ASSERT_TRUE(s && e && e->variants.size() == 1) << c.body;
        const VariantInput& v = e->variants.front();

        EXPECT_EQ(name_of(find_from_field(s->fields)), c.from) << c.body;
        EXPECT_EQ(name_of(find_source_field(s->fields)), c.source) << c.body;
        EXPECT_EQ(name_of(find_backtrace_field(s->fields)), c.backtrace) << c.body;
        EXPECT_EQ(name_of(find_extra_backtrace_field(s->fields)), c.extra_backtrace) << c.body;

        EXPECT_EQ(name_of(find_from_field(v.fields)), c.from) << c.body;
        EXPECT_EQ(name_of(find_source_field(v.fields)), c.source) << c.body;
        EXPECT_EQ(name_of(find_backtrace_field(v.fields)), c.backtrace) << c.body;
        EXPECT_EQ(name_of(find_extra_backtrace_field(v.fields)), c.extra_backtrace) << c.body;
    }
}

TEST(PropFieldRoles, ChosenFieldsAreTheModelsOwn) {
    Built built("struct E { a: A, #[from] b: B, c: Backtrace }");
    const StructInput* s = built.as_struct();
    ASSERT_TRUE(s);
    EXPECT_EQ(find_from_field(s->fields), &s->fields[1]);
    EXPECT_EQ(find_source_field(s->fields), &s->fields[1]);
    EXPECT_EQ(find_backtrace_field(s->fields), &s->fields[2]);
}

TEST(PropBacktraceType, OnlyABareLastSegmentNamedBacktrace) {
    struct Case {
        std::string_view type;
        bool backtrace;
    };
    const Case cases[] = {
        {"std::backtrace::Backtrace", true},
        {"Backtrace", true},
        {"crate::Backtrace", true},
        {"::Backtrace", true},
        {"Backtrace<>", true},
        {"<X as Tr>::Backtrace", true},
        {"Backtrace::Kind", false},
        {"Backtrace<T>", false},
        {"Backtrace<'a>", false},
        {"Backtrace()", false},
        {"Option<Backtrace>", false},
        {"Box<Backtrace>", false},
        {"&Backtrace", false},
        {"(Backtrace)", false},
        {"[Backtrace; 1]", false},
        {"dyn Backtrace", false},
        {"backtrace", false},
        {"BackTrace", false},
    };
    for (const Case& c : cases) {
        BufferedParseStream input(test::lex_source(c.type).tokens);
        Result<Type> ty = parse_type(input);
        ASSERT_TRUE(ty.ok() && input.is_empty()) << c.type;
        EXPECT_EQ(type_is_backtrace(*ty), c.backtrace) << c.type;
    }
}

TEST(PropSpanForSource, AttributeNameThenMemberSpan) {
    struct Case {
        std::string_view text;
        size_t field;
        std::string_view at;  // the source text the span starts at (first occurrence)
    };
    const Case cases[] = {
        {"struct E { #[source] a: A }", 0, "source]"},
        {"struct E { #[from] a: A }", 0, "from]"},
        {"struct E { #[from] #[source] a: A }", 0, "source]"},
        {"struct E { #[source] #[from] a: A }", 0, "source]"},
        {"struct E { x: u8, source: S }", 1, "source:"},
        {"struct E { a: A }", 0, "a:"},
        {"#[error(\"{0}\")] struct E(A);", 0, "\"{0}\""},
        {"#[error(transparent)] struct E(A);", 0, "transparent"},
    };
    for (const Case& c : cases) {
        Built built(c.text);
        const StructInput* s = built.as_struct();
        ASSERT_TRUE(s && c.field < s->fields.size()) << c.text;
        EXPECT_EQ(built.offset(span_for_source(s->fields[c.field])), c.text.find(c.at)) << c.text;
    }
    // Without a display or transparent attribute a positional field has only the call site.
    Built bare("struct E(#[backtrace] A);");
    ASSERT_TRUE(bare.as_struct());
    EXPECT_TRUE(span_for_source(bare.as_struct()->fields[0]).is_call_site());
}

TEST(PropEnumQuestions, SourceDisplayAndBacktraceAcrossVariants) {
    struct Case {
        std::string_view text;
        bool any_source;
        bool shows_display;
        bool any_backtrace;
    };
    const Case cases[] = {
        {"enum E {}", false, true, false},
        {"enum E { A, B(X) }", false, false, false},
        {"enum E { #[error(transparent)] A(X), #[error(transparent)] B(Y) }", true, true, false},
        {"enum E { #[error(transparent)] A(X), B }", true, false, false},
        {"enum E { #[error(\"a\")] A, B }", false, true, false},
        {"enum E { A, #[error(\"b\")] B { #[source] s: S } }", true, true, false},
        {"enum E { A { source: S } }", true, false, false},
        {"#[error(\"e\")] enum E { A, B }", false, true, false},
        // Variants without their own display attribute inherit the enum's transparency.
        {"#[error(transparent)] enum E { A(X), #[error(\"b\")] B(Y) }", true, true, false},
        {"#[error(transparent)] enum E { #[error(\"b\")] B(Y) }", false, true, false},
        {"enum E { A(Backtrace) }", false, false, true},
        {"enum E { #[error(\"{0}\")] A(X), B(#[backtrace] Y) }", false, true, true},
        {"enum E { A(Option<Backtrace>) }", false, false, false},
    };
    for (const Case& c : cases) {
        Built built(c.text);
        const EnumInput* e = built.as_enum();
        ASSERT_TRUE(e) << c.text;
        EXPECT_EQ(any_source(*e), c.any_source) << c.text;
        EXPECT_EQ(shows_display(*e), c.shows_display) << c.text;
        EXPECT_EQ(any_backtrace(*e), c.any_backtrace) << c.text;
    }
}

}  // namespace
}  // namespace fw
