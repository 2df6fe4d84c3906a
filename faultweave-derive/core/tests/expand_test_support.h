// Helpers shared by the generator tests, defined in expand_test.cpp: the derive's output for a
// source text (canonical, or with spans marked), and the text of the common impl pieces.
#pragma once

#include <string>
#include <string_view>

namespace fw::expand_test {

std::string derive(std::string_view text);
std::string derive_spans(std::string_view text);
std::string impl(std::string_view head, std::string_view items);
std::string source_method(std::string_view body);
std::string provide_method(std::string_view body);

}  // namespace fw::expand_test
