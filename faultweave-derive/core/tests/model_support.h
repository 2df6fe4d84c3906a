// A derive input parsed and built into its model for tests. The parsed item is kept on the heap
// beside the model, which points into it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "model/ast.h"
#include "syntax/parser.h"
#include "test_support.h"

namespace fw::test {

struct BuiltModel {
    // Whether a build failure fails the test, or is kept in `error` for the test to look at.
    enum class Expect : bool { Success, Failure };

    Source source;
    std::unique_ptr<ParsedItem> item;
    std::optional<ErrorInput> input;
    std::optional<SpannedError> error;  // the build's failure, with Expect::Failure

    // Fails the test when the text does not parse, or (with Expect::Success) when its model
    // cannot be built.
    explicit BuiltModel(std::string_view text, Expect expect = Expect::Success)
        : source(lex_source(text)) {
        Result<ParsedItem> parsed = parse_derive_input(source.tokens);
        if (!parsed.ok()) {
            ADD_FAILURE() << text << ": " << std::move(parsed).error().message();
            return;
        }
        item = std::make_unique<ParsedItem>(std::move(parsed).value());
        Result<ErrorInput> built = ErrorInput::build(*item);
        if (built.ok()) {
            input.emplace(std::move(built).value());
        } else if (expect == Expect::Failure) {
            error.emplace(std::move(built).error());
        } else {
            ADD_FAILURE() << text << ": " << std::move(built).error().message();
        }
    }

    const StructInput* as_struct() const {
        return input && input->is_struct() ? &input->struct_input : nullptr;
    }
    const EnumInput* as_enum() const {
        return input && !input->is_struct() ? &input->enum_input : nullptr;
    }
};

}  // namespace fw::test
