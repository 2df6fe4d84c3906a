// The scan of the names that a display attribute's own arguments bind.
#include <gtest/gtest.h>

#include <string_view>

#include "format/named_args.h"
#include "test_support.h"

namespace fw {
namespace {

using test::tokens_of;

struct Case {
    std::string_view args;  // the tokens after the format string
    NamedArgSet names;
};

TEST(ScanNamedArgs, FindsTheNamesTheArgumentsBind) {
    const Case cases[] = {
        {"", {}},
        {",", {}},
        {", a = 1, b = 2", {"a", "b"}},
        {", a = 1, a = 2", {"a"}},
        {", x == 1", {}},
        {", x = = 1", {"x"}},
        {", 1 + 2, name = f(x)", {"name"}},
        {", f(x = 1)", {}},
        {", r#type = 1", {"r#type"}},
        {", self = 1, _ = 2", {"_", "self"}},
        {", name = a[b c]", {"name"}},
        {", |x| x + 1, y = 2", {"y"}},
        {", a = if c { 1 } else { 2 }, b = match d { _ => 3 },", {"a", "b"}},
        {", a = S { b: 1, c = 2 }", {"a"}},
        // The strict scan fails; the token-level scan answers.
        {", a = 1, ?, b = 2", {"a", "b"}},
        {", a = 1 b = 2", {"a"}},
        {"a = 1, b = 2", {"b"}},
        {", a = 1, f(b = 2) c = 3, d = 4", {"a", "d"}},
    };
    for (const Case& c : cases) {
        BufferedParseStream input(tokens_of(c.args));
        EXPECT_EQ(scan_named_args(input), c.names) << c.args;
        EXPECT_TRUE(input.is_empty()) << c.args;
    }
}

struct StrictCase {
    std::string_view args;
    bool strict_ok;
    NamedArgSet strict_names;  // when it succeeds
    NamedArgSet lenient_names;
};

// The strict scan accepts only `, arg, arg …` with an optional trailing comma, each argument
// one expression; the lenient scan takes every top-level `, name =` and nothing else.
TEST(ScanNamedArgs, StrictAndLenientScans) {
    const StrictCase cases[] = {
        {", a = 1, b", true, {"a"}, {"a"}},
        {", a = 1,", true, {"a"}, {"a"}},
        {", a = 1, ?, b = 2", false, {}, {"a", "b"}},
        {", a = 1 b = 2", false, {}, {"a"}},
        {", a = 1,, b = 2", false, {}, {"a", "b"}},
        {"a = 1", false, {}, {}},
        {", a: 1", false, {}, {}},
        {", (x, b = 2), c = 3", true, {"c"}, {"c"}},
    };
    for (const StrictCase& c : cases) {
        BufferedParseStream strict_input(tokens_of(c.args));
        Result<NamedArgSet> strict = scan_named_args_strict(strict_input);
        EXPECT_EQ(strict.ok(), c.strict_ok) << c.args;
        if (strict.ok()) {
            EXPECT_EQ(*strict, c.strict_names) << c.args;
            EXPECT_TRUE(strict_input.is_empty()) << c.args;
        }
        BufferedParseStream lenient_input(tokens_of(c.args));
        EXPECT_EQ(scan_named_args_lenient(lenient_input), c.lenient_names) << c.args;
        EXPECT_TRUE(lenient_input.is_empty()) << c.args;
    }
}

}  // namespace
}  // namespace fw
