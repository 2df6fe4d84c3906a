// Reading helper attributes: attributes written on an item or field in, the recorded set or the
// first error (message and the source text it covers) out. Also the printing of formatting-trait
// paths.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "model/attr.h"
#include "model/diagnostics.h"
#include "syntax/parser.h"
#include "test_support.h"
#include "token/parse_diagnostics.h"

namespace fw {
namespace {

using test::canon;
using test::covered;
using test::lex_source;
using test::Source;

// Attributes are read off a parsed item so that they carry real ranges and spans.
struct Attrs {
    // The source must be declared before the item: members are initialised in declaration order,
    // and the item is parsed from the source's tokens.
    Source source;
    ParsedItem item;

    explicit Attrs(std::string_view text) : source(lex_source(text)), item(parse(source)) {}

    // Static and given the source as an argument, because it runs in the initialiser list, before
    // `item` exists.
    static ParsedItem parse(const Source& source) {
        Result<ParsedItem> item = parse_derive_input(source.tokens);
        if (!item.ok()) {
            // ADD_FAILURE marks the test as failed but carries on, which a function that returns a
            // value needs: the fatal ASSERT macros expand to a plain `return;`. The empty item
            // lets the constructor finish.
            ADD_FAILURE() << source.map.text() << ": " << item.error().message();
            return ParsedItem{};
        }
        return std::move(item).value();
    }
    // The attributes of the item itself, or of its first field.
    const List<Attribute>& on_item() const { return item.attrs; }
    // The texts for field tests put the attributes on the only field of a struct, so position 0 is
    // the one under test.
    const List<Attribute>& on_field() const { return item.fields.fields.at(0).attrs; }

    std::string_view covered(const Attribute* attr) const {
        return attr ? source.map.covered(attr->range.first_span(), attr->range.last_span()) : "";
    }
    // Where the covered text starts, to tell two equal attributes apart.
    size_t start_of(const SpannedError& error) const {
        Span start = error.messages().front().start;
        // An error at a span that has no place in the source yields npos instead of asking the map
        // for a range it doesn't have.
        return source.map.knows(start) ? source.map.range(start).begin : std::string::npos;
    }
};

struct DisplayCase {
    std::string_view attrs;
    std::string_view literal;  // the format literal as written
    std::string_view value;    // and its value
    std::string_view args;     // lexed and printed canonically
};

// What follows the literal is kept as loose tokens, not parsed as an argument list: `"x" a` gives
// `a` without a comma. A comma that stands alone is dropped, but `,,` and the last comma of `, a,`
// stay. The shorthand `.0` turns into `_0` and `.x` into `x`, and only the leading dot is touched,
// so `.0.1` gives `_0 . 1`. The three delimiters are equally accepted.
TEST(AttrCollect, ReadsTheDisplayForm) {
    const DisplayCase cases[] = {
        {"#[error(\"x\")]", "\"x\"", "x", ""},
        {"#[error(\"x\",)]", "\"x\"", "x", ""},
        {"#[error(\"x\", a)]", "\"x\"", "x", ", a"},
        {"#[error(\"x\" a)]", "\"x\"", "x", "a"},
        {"#[error(\"x\",,)]", "\"x\"", "x", ",,"},
        {"#[error(\"x\", a,)]", "\"x\"", "x", ", a,"},
        {"#[error(\"{}\", .0)]", "\"{}\"", "{}", ", _0"},
        {"#[error(\"{}\", .0.1, f(.x))]", "\"{}\"", "{}", ", _0 . 1, f(x)"},
        {"#[error[\"x\"]]", "\"x\"", "x", ""},
        {"#[error{\"x\"}]", "\"x\"", "x", ""},
        {"#[error(r#\"a\"b\"#)]", "r#\"a\"b\"#", "a\"b", ""},
        {"#[error(\"a\\n{{\")]", "\"a\\n{{\"", "a\n{{", ""},
        {"/// doc\n#[allow(x)] #[error(\"x\")] #[error::x(1)] #[::error(2)]", "\"x\"", "x", ""},
    };
    for (const DisplayCase& c : cases) {
        std::string text = std::string(c.attrs) + " struct S;";
        Attrs attrs(text);
        Result<AttrSet> set = AttrSet::collect(attrs.on_item());
        ASSERT_TRUE(set.ok()) << c.attrs << ": " << set.error().message();
        ASSERT_TRUE(set->display.has_value()) << c.attrs;
        const DisplayAttr& display = *set->display;
        EXPECT_EQ(attrs.source.map.covered(display.format.span()), c.literal) << c.attrs;
        // The value has its Rust escapes resolved while the format's own escapes stay: `\n` is a
        // line break here, but `{{` is still two braces, left for the format rewrite to interpret.
        EXPECT_EQ(display.format.value, c.value) << c.attrs;
        EXPECT_EQ(display.args.to_string(), canon(c.args)) << c.attrs;
        // The format rewrite decides these.
        EXPECT_FALSE(display.needs_format_args || display.uses_as_display) << c.attrs;
        EXPECT_TRUE(display.field_traits.empty()) << c.attrs;
        // The pointer is dereferenced on the next line, so a null one has to end the test here.
        ASSERT_NE(display.syntax, nullptr);
        EXPECT_TRUE(display.syntax->path_is("error")) << c.attrs;
        // The attribute's range starts at its own `#`, even when a doc comment and other
        // attributes come before it on the same item.
        EXPECT_EQ(attrs.covered(display.syntax).find("#[error"), 0u) << c.attrs;
        EXPECT_EQ(attrs.source.map.covered(*display_span(*set)), c.literal) << c.attrs;
        EXPECT_FALSE(set->transparent || set->source || set->backtrace || set->from) << c.attrs;
    }
}

// A helper attribute is recognised by a path of exactly one segment. `#[error::x]` and
// `#[::error]` belong to someone else, as do `#[allow(x)]` and `#[errors(1)]`, and they are passed
// over without an error and without their arguments being looked at.
TEST(AttrCollect, NothingToReadLeavesEverySlotEmpty) {
    for (std::string_view text : {"struct S;", "/// doc\n#[allow(x)] #[doc = \"y\"] struct S;",
                                  "#[error::x] #[::error] #[errors(1)] #[from::x] struct S;"}) {
        Attrs attrs(text);
        Result<AttrSet> set = AttrSet::collect(attrs.on_item());
        ASSERT_TRUE(set.ok()) << text << ": " << set.error().message();
        EXPECT_FALSE(set->display || set->transparent || set->source || set->backtrace ||
                     set->from)
            << text;
        // With neither form present there is no span to lend to positional members, which is the
        // case where the model falls back to the call site.
        EXPECT_FALSE(display_span(*set).has_value()) << text;
    }
}

TEST(AttrCollect, ReadsTheTransparentForm) {
    Attrs attrs("#[error( transparent )] struct S;");
    Result<AttrSet> set = AttrSet::collect(attrs.on_item());
    ASSERT_TRUE(set.ok()) << set.error().message();
    ASSERT_TRUE(set->transparent.has_value());
    EXPECT_EQ(attrs.covered(set->transparent->syntax), "#[error( transparent )]");
    // The record keeps two locations: `syntax` for the whole attribute and `keyword_span` for the
    // word inside it, without the spaces around it.
    EXPECT_EQ(attrs.source.map.covered(set->transparent->keyword_span), "transparent");
    EXPECT_FALSE(set->display.has_value());
    // With no format literal to point at, display_span gives the keyword's span.
    EXPECT_EQ(attrs.source.map.covered(*display_span(*set)), "transparent");
}

// Collecting accepts both forms on one item, since a duplicate is judged for each slot by itself.
// Which of them takes effect is decided by the code that uses the set.
TEST(AttrCollect, DisplayAndTransparentFormsAreIndependentSlots) {
    Attrs attrs("#[error(\"a\")] #[error(transparent)] struct S;");
    Result<AttrSet> set = AttrSet::collect(attrs.on_item());
    ASSERT_TRUE(set.ok()) << set.error().message();
    ASSERT_TRUE(set->display && set->transparent);
    EXPECT_EQ(attrs.covered(set->display->syntax), "#[error(\"a\")]");
    EXPECT_EQ(attrs.covered(set->transparent->syntax), "#[error(transparent)]");
    // The format literal wins over the keyword for the span of positional members.
    EXPECT_EQ(attrs.source.map.covered(*display_span(*set)), "\"a\"");
}

struct MarkerCase {
    std::string_view attrs;  // on a field
    std::string_view source, backtrace, from;  // the attribute each slot refers to, "" for none
    bool display = false;
};

// The markers differ in strictness. `#[from]` with arguments or a value is skipped as if it
// weren't there, so `#[from(x)] #[from ]` records the second and `#[from(a)] #[from = b]` records
// nothing. The same forms of `source` and `backtrace` are errors, as the failure table shows.
TEST(AttrCollect, ReadsTheFieldMarkers) {
    const MarkerCase cases[] = {
        {"#[source] #[backtrace] #[from]", "#[source]", "#[backtrace]", "#[from]"},
        {"#[from(x)] #[from ]", "", "", "#[from ]"},
        {"#[from] #[from = x]", "", "", "#[from]"},
        {"#[from(a)] #[from = b]", "", "", ""},
        // Where an attribute stands is judged later; here it is only read.
        {"#[backtrace] #[error(\"on a field\")]", "", "#[backtrace]", "", true},
    };
    for (const MarkerCase& c : cases) {
        std::string text = "struct S { " + std::string(c.attrs) + " a: E }";
        Attrs attrs(text);
        Result<AttrSet> set = AttrSet::collect(attrs.on_field());
        ASSERT_TRUE(set.ok()) << c.attrs << ": " << set.error().message();
        // These slots are pointers to the attribute as parsed, null when absent, unlike display
        // and transparent, which are records of their own.
        EXPECT_EQ(attrs.covered(set->source), c.source) << c.attrs;
        EXPECT_EQ(attrs.covered(set->backtrace), c.backtrace) << c.attrs;
        EXPECT_EQ(attrs.covered(set->from), c.from) << c.attrs;
        EXPECT_EQ(set->display.has_value(), c.display) << c.attrs;
    }
}

// Where the `n`-th occurrence (from 0) of `part` starts in `text`.
size_t nth_occurrence(std::string_view text, std::string_view part, unsigned n) {
    // `n` counts further matches after the first, so 0 returns this one. For `#[from] #[from(x)]
    // #[from]` and the part `#[from]`, 1 gives the third attribute, because the one with arguments
    // doesn't contain the part.
    size_t at = text.find(part);
    while (n-- > 0 && at != std::string_view::npos) at = text.find(part, at + 1);
    // This is npos when the text has fewer than n + 1 matches.
    return at;
}

struct FailureCase {
    std::string_view attrs;  // on a field
    std::string_view message;
    std::string_view covered;
    unsigned occurrence = 0;  // which occurrence of the covered text, to tell equal ones apart
};

// Reading stops at the first faulty attribute, and the order of checks within one decides what is
// reported. A marker's arguments are checked before its duplication, so `#[source] #[source(x)]`
// complains about the `(`. A second display form is parsed to its end first, hence the suffix
// error for `.0u8`, but a second `transparent` is called a duplicate before the stray `, x` is
// noticed. An empty argument list is reported at the closing delimiter. The index 4294967296 is
// 2^32, one more than 32 bits can hold.
TEST(AttrCollect, ReportsTheFirstFaultyAttribute) {
    const FailureCase cases[] = {
        {"#[source] #[source]", diag::duplicate_source, "#[source]", 1},
        {"#[backtrace] #[backtrace]", diag::duplicate_backtrace, "#[backtrace]", 1},
        {"#[from] #[from(x)] #[from]", diag::duplicate_from, "#[from]", 1},
        {"#[source(x)]", diag::unexpected_token_in_attribute, "("},
        {"#[source[x]]", diag::unexpected_token_in_attribute, "[", 1},
        {"#[source = x]", diag::unexpected_token_in_attribute, "="},
        {"#[backtrace{}]", diag::unexpected_token_in_attribute, "{", 1},
        {"#[backtrace = \"x\"]", diag::unexpected_token_in_attribute, "="},
        {"#[source] #[source(x)]", diag::unexpected_token_in_attribute, "("},
        {"#[error]", "expected attribute arguments in parentheses: #[error(...)]", "error"},
        {"#[error = \"x\"]", "expected parentheses: #[error(...)]", "="},
        {"#[error(42)]", "expected string literal or `transparent`", "42"},
        {"#[error(r#transparent)]", "expected string literal or `transparent`", "r#transparent"},
        {"#[error(b\"x\")]", "expected string literal or `transparent`", "b\"x\""},
        {"#[error(x, \"y\")]", "expected string literal or `transparent`", "x"},
        {"#[error()]", "unexpected end of input, expected string literal or `transparent`", ")"},
        {"#[error[]]", "unexpected end of input, expected string literal or `transparent`", "]"},
        {"#[error(\"a\")] #[error(\"b\")]", diag::duplicate_display,
         "#[error(\"b\")]"},
        {"#[error(\"a\")] #[error(\"b\", .0u8)]", diag::expected_unsuffixed_integer, "0u8"},
        {"#[error(transparent)] #[error(transparent, x)]",
         diag::duplicate_transparent, "#[error(transparent, x)]"},
        {"#[error(transparent, x)]", diag::unexpected_token, ","},
        {"#[error(transparent x)]", diag::unexpected_token, "x"},
        {"#[source(x)] #[error(42)]", diag::unexpected_token_in_attribute, "("},
        {"#[error(42)] #[source(x)]", "expected string literal or `transparent`", "42"},
        {"#[error(\"{}\", .4294967296)]", diag::number_too_large,
         "4294967296"},
    };
    for (const FailureCase& c : cases) {
        // Occurrences are counted over this whole text, wrapper included. That is why `{` in
        // `#[backtrace{}]` is occurrence 1: the brace of `struct S {` is occurrence 0. In
        // `#[source[x]]` the attribute's own bracket comes first in the same way.
        std::string text = "struct S { " + std::string(c.attrs) + " a: E }";
        Attrs attrs(text);
        Result<AttrSet> set = AttrSet::collect(attrs.on_field());
        ASSERT_FALSE(set.ok()) << c.attrs;
        const SpannedError& error = set.error();
        EXPECT_EQ(error.message(), c.message) << c.attrs;
        EXPECT_EQ(covered(attrs.source, error.messages().front()), c.covered) << c.attrs;
        // The offset settles which of two equal texts the error means; for `#[source] #[source]`
        // it has to be the second, the one that made it a duplicate.
        EXPECT_EQ(attrs.start_of(error), nth_occurrence(text, c.covered, c.occurrence))
            << c.attrs;
    }
}

// peek and parse have to agree on every input, or a parser that chooses its branch by peek would
// fail inside it. The raw identifier, another letter case and a string literal are all refused.
TEST(AttrCollect, TransparentKeywordMatchesTheBareIdentifierOnly) {
    for (auto [text, matches] : {std::pair{"transparent", true}, {"r#transparent", false},
                                 {"Transparent", false}, {"\"transparent\"", false}}) {
        Source source = lex_source(text);
        BufferedParseStream input(source.tokens);
        // Peeking leaves the stream where it was, so the parse below still finds the token.
        EXPECT_EQ(TransparentKeyword::peek(input), matches) << text;
        Result<TransparentKeyword> keyword = TransparentKeyword::parse(input);
        EXPECT_EQ(keyword.ok(), matches) << text;
        if (keyword.ok()) {
            EXPECT_EQ(source.map.covered(keyword->span), "transparent");
            // A successful parse has consumed the keyword, the only token in the input.
            EXPECT_TRUE(input.is_empty());
        } else {
            EXPECT_EQ(keyword.error().message(), diag::expected_transparent) << text;
        }
    }
    // The backquotes belong to the text, which is how the keyword appears in "expected string
    // literal or `transparent`".
    EXPECT_EQ(TransparentKeyword::display(), "`transparent`");
}

// Variants rewrite their copies of the enum's display, so a clone must own its arguments and its
// field traits. Only the pointer to the parsed attribute is shared. The copy is changed first and
// the original inspected afterwards.
TEST(AttrCollect, ACopiedDisplayAttrIsIndependent) {
    Attrs attrs("#[error(\"{0}\", a)] struct S;");
    Result<AttrSet> set = AttrSet::collect(attrs.on_item());
    ASSERT_TRUE(set.ok()) << set.error().message();
    DisplayAttr copy = set->display->clone();
    copy.args.push(TokenTree::ident("b"));
    copy.field_traits.insert({0, FormatTrait::Debug});
    EXPECT_EQ(copy.syntax, set->display->syntax);
    EXPECT_EQ(set->display->args.to_string(), canon(", a"));
    EXPECT_TRUE(set->display->field_traits.empty());
}

// -- printing -------------------------------------------------------------------------------------

TEST(FormatTraitPrinting, PrintsTheCorePathAtTheCallSite) {
    const std::pair<FormatTrait, std::string_view> cases[] = {
        {FormatTrait::Debug, "Debug"},       {FormatTrait::Display, "Display"},
        {FormatTrait::Octal, "Octal"},       {FormatTrait::LowerHex, "LowerHex"},
        {FormatTrait::UpperHex, "UpperHex"}, {FormatTrait::Pointer, "Pointer"},
        {FormatTrait::Binary, "Binary"},     {FormatTrait::LowerExp, "LowerExp"},
        {FormatTrait::UpperExp, "UpperExp"},
    };
    for (auto [trait, name] : cases) {
        TokenStream path = format_trait_tokens(trait);
        EXPECT_EQ(path.to_string(), canon("::core::fmt::" + std::string(name)));
        // Each token of the path carries the call-site span, separators included, since none of
        // them comes from the user's text.
        for (const TokenTree& tree : path) EXPECT_TRUE(tree.span.is_call_site()) << name;
        // The appending form adds to a stream that already has tokens and must leave those in
        // place: `T:` stays in front of the path.
        TokenStream appended = lex_source("T:").tokens;
        append_format_trait(trait, appended);
        EXPECT_EQ(appended.to_string(), canon("T: ::core::fmt::" + std::string(name)));
    }
}

// FieldTraits behaves as an ordered set. The repeated pair of 0 and Debug is kept once, so four
// entries become three. They sort by position, then by the declaration order of the traits, where
// Debug comes before UpperExp. Code that walks the set thus gets the same order however the
// placeholders were arranged.
TEST(FormatTraitPrinting, PairsSortByPositionThenTraitOrder) {
    FieldTraits traits = {{1, FormatTrait::Display}, {0, FormatTrait::UpperExp},
                          {0, FormatTrait::Debug}, {0, FormatTrait::Debug}};
    // Copying into a vector records the iteration order, so the comparison checks the sequence as
    // well as the content.
    std::vector<std::pair<uint32_t, FormatTrait>> order(traits.begin(), traits.end());
    std::vector<std::pair<uint32_t, FormatTrait>> expected = {
        {0, FormatTrait::Debug}, {0, FormatTrait::UpperExp}, {1, FormatTrait::Display}};
    EXPECT_EQ(order, expected);
}

}  // namespace
}  // namespace fw
