// Helpers shared by the generator tests, defined in expand_test.cpp: the derive's output for a
// source text (canonical, or with spans marked), and the text of the common impl pieces.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"

namespace fw::expand_test {

std::string derive(std::string_view text);
std::string derive_spans(std::string_view text);
std::string impl(std::string_view head, std::string_view items);
std::string source_method(std::string_view body);
std::string provide_method(std::string_view body);

inline constexpr std::string_view kSelfBounds = "Self: ::core::fmt::Debug + ::core::fmt::Display";

// A type copied from the input keeps its tokens' spacing, and a `>` followed by punctuation is
// joint to it; inputs put a space after a type that ends in `>` where the output puts other
// punctuation after it, so that the expected text lexes alike.
struct Case {
    std::string_view input;
    std::string expected;
};

inline void expect_outputs(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(derive(c.input), test::canon(c.expected)) << c.input;
}

}  // namespace fw::expand_test
