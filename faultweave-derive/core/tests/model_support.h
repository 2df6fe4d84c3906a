// A derive input parsed and built into its model for tests. The parsed item is kept on the heap
// beside the model, which points into it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "model/ast.h"
#include "syntax/parser.h"
#include "test_support.h"

namespace fw::test {

struct BuiltModel {
    Source source;
    std::unique_ptr<ParsedItem> item;
    std::optional<ErrorInput> input;

    // Fails the test when the text does not parse or its model cannot be built.
    explicit BuiltModel(std::string_view text) : source(lex_source(text)) {
        Result<ParsedItem> parsed = parse_derive_input(source.tokens);
        if (!parsed.ok()) {
            ADD_FAILURE() << text << ": " << std::move(parsed).error().message();
            return;
        }
        item = std::make_unique<ParsedItem>(std::move(parsed).value());
        Result<ErrorInput> built = ErrorInput::build(*item);
        if (!built.ok()) {
            ADD_FAILURE() << text << ": " << std::move(built).error().message();
            return;
        }
        input.emplace(std::move(built).value());
    }

    const StructInput* as_struct() const {
        return input ? std::get_if<StructInput>(&input->data) : nullptr;
    }
    const EnumInput* as_enum() const {
        return input ? std::get_if<EnumInput>(&input->data) : nullptr;
    }
};

}  // namespace fw::test
