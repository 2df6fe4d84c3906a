// Format-string rewriting: format text and attribute arguments in; rewritten text, appended
// arguments, recorded traits and flags out, every made token at the format literal's span.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/ast.h"
#include "model/attr.h"
#include "format/fmt.h"
#include "token/literal.h"
#include "test_support.h"

namespace fw {
namespace {

using enum FormatTrait;

// "0", "1" … name positional fields, anything else a named one.
List<FieldInput> make_fields(const std::vector<std::string_view>& members) {
    List<FieldInput> fields;
    for (std::string_view m : members) {
        FieldInput field;
        if (!m.empty() && m[0] >= '0' && m[0] <= '9')
            field.member = FieldMember::positional(static_cast<uint32_t>(std::stoul(std::string(m))),
                                                   Span::call_site());
        else
            field.member = FieldMember::named_member(Ident{Text(m), Span::call_site()});
        fields.push_back(std::move(field));
    }
    return fields;
}

// What the attribute reader would have made of `#[error("text" args)]`: the literal and the
// tokens after it, each with its own span.
DisplayAttr make_attr(std::string_view text, std::string_view args) {
    TokenStream tokens = test::lex_source(quote_string(text) + " " + std::string(args)).tokens;
    DisplayAttr attr;
    attr.format = LitStr{tokens[0], Text(text)};
    for (size_t i = 1; i < tokens.size(); ++i) attr.args.push(tokens[i]);
    // Left over from an earlier rewrite: a completed one replaces them, a stopped one keeps them.
    attr.field_traits = {{9, UpperExp}};
    attr.uses_as_display = true;
    return attr;
}

using Traits = std::vector<std::pair<uint32_t, FormatTrait>>;

// A completed rewrite: the first three members are the input, the others are the full state the
// attribute must be in afterwards. `new_args` is the whole list, with the attribute's own
// arguments in front of the appended ones.
struct Case {
    std::vector<std::string_view> fields;
    std::string_view text;
    std::string_view args;
    std::string_view new_text;
    std::string_view new_args;  // as source text
    // Pairs of field index and trait, sorted and without duplicates, not in order of use: `{1:x}
    // and {0}!` records field 0 before field 1, and `{0}{0}` records a single pair.
    Traits traits;
    bool needs_format_args;
    bool uses_as_display;
};

void expect_made_tokens_at(const TokenStream& args, size_t from, Span span,
                           std::string_view context) {
    for (size_t i = from; i < args.size(); ++i) {
        EXPECT_EQ(args[i].span.location(), span) << context << " token " << i;
        if (args[i].is_group()) {
            EXPECT_EQ(args[i].open.location(), span) << context;
            EXPECT_EQ(args[i].close.location(), span) << context;
        }
    }
}

// Runs the rewrite on a fresh attribute and compares every part of the result with the row. The
// context string names text and arguments, because rows of one table often share one of the two.
void check_completed(const Case& c) {
    DisplayAttr attr = make_attr(c.text, c.args);
    // `rewrite_format` changes the attribute in place, so the copy is what supplies the original
    // spans and argument count for the comparisons below.
    const DisplayAttr before = attr;
    // If the literal itself sat at the call site, tokens wrongly made there would have the same
    // span as the literal and the span checks below would prove nothing.
    ASSERT_FALSE(before.format.span().is_call_site());
    attr.rewrite_format(make_fields(c.fields));
    std::string context = std::string(c.text) + " | " + std::string(c.args);

    // The literal holds its token and its decoded value side by side, and both must change
    // together. The token text is the quoted form of the value, so quotes and newlines in
    // `new_text` are escaped again there.
    EXPECT_EQ(attr.format.value, c.new_text) << context;
    EXPECT_TRUE(attr.format.token.is_literal()) << context;
    EXPECT_EQ(attr.format.token.text, quote_string(c.new_text)) << context;
    EXPECT_EQ(attr.format.span(), before.format.span()) << context;
    // Both sides are printed from tokens, so the whitespace written in a row has no influence on
    // the result.
    EXPECT_EQ(attr.args.to_string(), test::canon(c.new_args)) << context;
    // The pair for field 9 that `make_attr` planted appears in no row, so a rewrite that added to
    // the old traits without dropping them would fail here.
    EXPECT_EQ(Traits(attr.field_traits.begin(), attr.field_traits.end()), c.traits) << context;
    EXPECT_EQ(attr.needs_format_args, c.needs_format_args) << context;
    EXPECT_EQ(attr.uses_as_display, c.uses_as_display) << context;

    // The attribute's own tokens keep their spans; what was appended carries the literal's.
    ASSERT_GE(attr.args.size(), before.args.size()) << context;
    for (size_t i = 0; i < before.args.size(); ++i)
        EXPECT_EQ(attr.args[i].span, before.args[i].span) << context;
    expect_made_tokens_at(attr.args, before.args.size(), before.format.span(), context);
}

TEST(RewriteFormat, FieldShorthandsBecomeNamedArguments) {
    const Case cases[] = {
        {{"0"}, "{0}", "", "{_0}", ", _0 = _0.as_display()", {{0, Display}}, true, true},
        {{"0"}, "{0:?}", "", "{_0:?}", ", _0 = _0", {{0, Debug}}, true, false},
        {{"name"}, "{name}", "", "{name}", ", name = name.as_display()", {{0, Display}}, true, true},
        {{"r#type"}, "{r#type}", "", "{r_type}", ", r_type = r#type.as_display()", {{0, Display}},
         true, true},
        // A keyword shorthand names the raw field; the binding is written raw, as declared.
        {{"r#type"}, "{type}", "", "{r_type}", ", r_type = r#type.as_display()", {{0, Display}},
         true, true},
        {{"a", "r#match"}, "{match:?} {a}", "", "{r_match:?} {a}",
         ", r_match = r#match, a = a.as_display()", {{0, Display}, {1, Debug}}, true, true},
        // Identifiers follow the language's rules, not ASCII only.
        {{"größe", "0"}, "{größe} {größe:?}", "", "{größe} {größe:?}",
         ", größe = größe.as_display()", {{0, Debug}, {0, Display}}, true, true},
        {{"größe"}, "{größe:?}!", "", "{größe:?}!", ", größe = größe", {{0, Debug}}, true, false},
        {{"0", "1", "2", "3", "4", "5", "6", "7"}, "{007}", "", "{_7}", ", _7 = _7.as_display()",
         {{7, Display}}, true, true},
        {{"0", "1"}, "{1:x} and {0}!", "", "{_1:x} and {_0}!",
         ", _1 = _1, _0 = _0.as_display()", {{0, Display}, {1, LowerHex}}, true, true},
        {{"a", "b"}, "{a}{b}", "", "{a}{b}", ", a = a.as_display(), b = b.as_display()",
         {{0, Display}, {1, Display}}, true, true},
        {{"name"}, "{0} and {name:?}", "", "{0} and {name:?}", ", name = name", {{0, Debug}}, true,
         false},
        {{"x"}, "value: {x:>8}.", ", extra", "value: {x:>8}.", ", extra, x = x", {{0, Display}},
         true, false},
    };
    for (const Case& c : cases) check_completed(c);
}

// An argument is appended once, under a name the attribute does not bind itself, at its first
// use; that first use alone decides `.as_display()`. A trait is recorded at every use.
TEST(RewriteFormat, EachNameIsBoundOnce) {
    // In `{a} {a:?}` the plain use comes first, so the one argument is `a = a.as_display()` and
    // the Debug use shares it; with the uses swapped it is `a = a`. With `, x,` already written,
    // `a` follows that comma directly and only `b` brings a new one.
    const Case cases[] = {
        {{"a"}, "{a}", ", a = x", "{a}", ", a = x", {{0, Display}}, true, false},
        {{"a"}, "{a:?} {a}", "", "{a:?} {a}", ", a = a", {{0, Debug}, {0, Display}}, true, false},
        {{"a"}, "{a} {a:?}", "", "{a} {a:?}", ", a = a.as_display()", {{0, Debug}, {0, Display}},
         true, true},
        {{"0"}, "{0}{0}", "", "{_0}{_0}", ", _0 = _0.as_display()", {{0, Display}}, true, true},
        // The attribute's own trailing comma is used once, and kept when a name is skipped.
        {{"a"}, "{a} {}", ", b,", "{a} {}", ", b, a = a.as_display()", {{0, Display}}, true, true},
        {{"a", "b"}, "{a}{b}", ", x,", "{a}{b}", ", x, a = a.as_display(), b = b.as_display()",
         {{0, Display}, {1, Display}}, true, true},
        {{"a", "b"}, "{a}{b}", ", a = 1,", "{a}{b}", ", a = 1, b = b.as_display()",
         {{0, Display}, {1, Display}}, true, true},
        // An explicit `r_type` takes the place of the raw field's argument.
        {{"r#type"}, "{r#type}", ", r_type = 1", "{r_type}", ", r_type = 1", {{0, Display}}, true,
         false},
        // A strict-scan failure still yields the names of the lenient scan.
        {{"a"}, "{a}", ", a = 1 b", "{a}", ", a = 1 b", {{0, Display}}, true, false},
    };
    for (const Case& c : cases) check_completed(c);
}

TEST(RewriteFormat, ShorthandsThatNameNoField) {
    const Case cases[] = {
        {{"0", "1"}, "{5}", "", "{5}", "", {}, true, false},
        {{"a"}, "{0}", ", x", "{0}", ", x", {}, true, false},
        {{"0"}, "{4294967295}", "", "{4294967295}", "", {}, true, false},
        {{}, "{missing}", "", "{missing}", ", missing = missing", {}, true, false},
        {{}, "{missing", "", "{missing", ", missing = missing", {}, true, false},
        {{"a"}, "{r#a}", "", "{r_a}", ", r_a = r#a", {}, true, false},
        {{"self"}, "{self:?}", "", "{self:?}", ", self = self", {{0, Debug}}, true, false},
    };
    for (const Case& c : cases) check_completed(c);
}

TEST(RewriteFormat, TextOutsideShorthandsIsCopied) {
    const Case cases[] = {
        {{"0"}, "oops", "", "oops", "", {}, false, false},
        {{"0"}, "oops", ", x", "oops", ", x", {}, true, false},
        {{"0"}, "{{0}}", "", "{{0}}", "", {}, true, false},
        {{"0"}, "a}}b", "", "a}}b", "", {}, true, false},
        {{"0"}, "{}", ", x", "{}", ", x", {}, true, false},
        {{"0"}, "{:?} { 0}", ", x", "{:?} { 0}", ", x", {}, true, false},
        {{"0"}, "{{{0}}}", "", "{{{_0}}}", ", _0 = _0.as_display()", {{0, Display}}, true, true},
        {{"0"}, "say \"{0}\"\n", "", "say \"{_0}\"\n", ", _0 = _0.as_display()", {{0, Display}},
         true, true},
    };
    for (const Case& c : cases) check_completed(c);
}

// Only the last character of the format spec picks the trait.
TEST(RewriteFormat, TraitFromTheLastCharacterOfTheSpec) {
    // `:x?` is Debug despite its `x`, and a lone `:` falls back to Display. In `.e` the colon is
    // absent and the last character still decides.
    const std::pair<std::string_view, FormatTrait> specs[] = {
        {":?", Debug},     {":o", Octal},    {":x", LowerHex},  {":#x", LowerHex},
        {":X", UpperHex},  {":p", Pointer},  {":b", Binary},    {":e", LowerExp},
        {":E", UpperExp},  {":x?", Debug},   {":>8", Display},  {":", Display},
        {":#010b", Binary}, {".e", LowerExp},
    };
    for (const auto& [spec, trait] : specs) {
        std::string text = "{x" + std::string(spec) + "}";
        // The flag is expected to be false for every spec, including `:` and `:>8`, which give
        // Display: anything between name and closing brace rules out `.as_display()`.
        check_completed({{"x"}, text, "", text, ", x = x", {{0, trait}}, true, false});
    }
}

// No expected columns are needed, since the result has to equal the input.
struct Stopped {
    std::vector<std::string_view> fields;
    std::string_view text;
};

// A text the rewrite cannot follow reaches `write!` exactly as written, arguments included.
TEST(RewriteFormat, StopsAndLeavesTheAttributeAsWritten) {
    const Stopped cases[] = {
        {{"0"}, "{"},
        {{"0"}, "{0} {"},
        {{"0"}, "{4294967296}"},
        {{"0"}, "{0} {99999999999999999999}"},
        {{"a"}, "{a:?"},
        {{"a"}, "{a} {a"},
        {{}, "{r#}"},
        {{}, "{r#0}"},
        {{"a"}, "{a} {r#}"},
    };
    for (const Stopped& c : cases) {
        DisplayAttr attr = make_attr(c.text, ", x");
        const DisplayAttr before = attr;
        attr.rewrite_format(make_fields(c.fields));
        EXPECT_EQ(attr.format.token.text, before.format.token.text) << c.text;
        EXPECT_EQ(attr.format.value, before.format.value) << c.text;
        EXPECT_EQ(attr.args.to_string(), before.args.to_string()) << c.text;
        EXPECT_EQ(attr.field_traits, before.field_traits) << c.text;
        EXPECT_EQ(attr.uses_as_display, before.uses_as_display) << c.text;
        EXPECT_TRUE(attr.needs_format_args) << c.text;
        // A brace the walk cannot follow still makes it a format string.
        DisplayAttr plain = make_attr(c.text, "");
        plain.rewrite_format(make_fields(c.fields));
        EXPECT_TRUE(plain.needs_format_args) << c.text;
    }
}

// A raw string literal is replaced by a plain one only when the rewrite completes.
TEST(RewriteFormat, CompletedRewriteMakesAPlainLiteral) {
    TokenStream tokens = test::lex_source(R"(r"{0}" r"{0")").tokens;
    const List<FieldInput> fields = make_fields({"0"});

    DisplayAttr completed;
    completed.format = LitStr{tokens[0], "{0}"};
    completed.rewrite_format(fields);
    EXPECT_EQ(completed.format.token.text, R"("{_0}")");
    EXPECT_EQ(completed.format.span(), tokens[0].span);
    EXPECT_FALSE(completed.format.span().is_call_site());

    DisplayAttr stopped;
    stopped.format = LitStr{tokens[1], "{0"};
    stopped.rewrite_format(fields);
    EXPECT_EQ(stopped.format.token.text, R"(r"{0")");
}

// However the literal was written, a completed rewrite leaves it as the plain quoting of its
// text, at its own span, whether or not the walk changed the text.
TEST(RewriteFormat, CompletedRewriteLeavesThePlainQuotingOfItsText) {
    const std::string_view sources[] = {
        R"("denied")", R"("{path}")", R"(r"denied")", R"("a\x41")", R"("tab\t{path}")",
        R"("caf\u{e9}")", R"("{0}")", "\"line\nbreak\"",
    };
    const List<FieldInput> fields = make_fields({"path", "0"});
    for (std::string_view source : sources) {
        const TokenStream tokens = test::lex_source(source).tokens;
        DisplayAttr attr;
        attr.format = LitStr{tokens[0], string_literal_value(tokens[0].text).value()};
        attr.rewrite_format(fields);
        EXPECT_EQ(attr.format.token.text, quote_string(attr.format.value)) << source;
        EXPECT_EQ(attr.format.span(), tokens[0].span) << source;
    }
}

struct RunCase {
    std::string_view text;
    std::string_view digits_or_ident;  // "" for none
    std::string_view rest;
};

// The reader takes the view by reference and moves it past the digits. It hands back the digits as
// text, so the zeros of "007" are still there and the value is up to the caller.
TEST(ReadRuns, DigitRun) {
    const RunCase cases[] = {{"123abc", "123", "abc"}, {"42", "42", ""}, {"007:?}", "007", ":?}"}};
    for (const RunCase& c : cases) {
        std::string_view rest = c.text;
        EXPECT_EQ(read_digit_run(rest), c.digits_or_ident) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
}

TEST(ReadRuns, IdentRun) {
    const RunCase cases[] = {
        {"abc}", "abc", "}"},       {"a1_b-c", "a1_b", "-c"}, {"name", "name", ""},
        {"r#type:?}", "r#type", ":?}"}, {"_", "_", ""},       {"self}", "self", "}"},
        {"r}", "r", "}"},           {"r#}", "", "}"},          {"r#0", "", ""},
        {"r#self}", "", "}"},       {"größe:?}", "größe", ":?}"}, {"_ü", "_ü", ""},
        {"né€", "né", "€"},
    };
    for (const RunCase& c : cases) {
        std::string_view rest = c.text;
        std::optional<Ident> ident = read_ident_run(rest);
        EXPECT_EQ(ident ? ident->text : "", c.digits_or_ident) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
}

}  // namespace
}  // namespace fw
