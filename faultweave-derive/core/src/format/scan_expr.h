// Stepping over one expression with a fixed table of states and transitions, without building it.
#pragma once

#include <cstddef>      // size_t
#include <cstdint>      // uint8_t
#include <span>         // the table handed to tests
#include <string_view>  // ScanTransition::text

#include "syntax/parse_stream.h"  // ParseStream
#include "token/error.h"          // Status

namespace fw {

// Consumes one expression, up to the end of the stream or a `,` outside every group; fails with
// "unsupported expression" (or a parse error of a path or type read) on what it cannot place.
Status scan_expression(ParseStream& input);

// -- the table behind it, exposed so that tests can hold it against its listing --

// Where the scan stands; the names say what was read last.
enum class ScanState : uint8_t {
    START,
    AFTER_OPERAND,
    AFTER_PATH,
    AFTER_DOT,
    AFTER_FIELD_NAME,
    AFTER_AS,
    AFTER_RANGE,
    AFTER_AMP,
    AFTER_AMP_RAW,
    AFTER_HASH,
    AFTER_LABEL,
    AFTER_BREAK,
    BREAK_VALUE,
    AFTER_CONTINUE,
    AFTER_RETURN,
    AFTER_ASYNC,
    AFTER_CONST,
    BLOCK_BODY,
    AFTER_FOR,
    PATTERN,
    CLOSURE_HEAD,
    CLOSURE_PARAMS,
    AFTER_CLOSURE_PARAMS,
    CLOSURE_RETURN_TYPE,
    AFTER_NESTED_BLOCK,
    AFTER_ELSE,
};
inline constexpr size_t kScanStateCount = static_cast<size_t>(ScanState::AFTER_ELSE) + 1;

// What a transition tests the next tokens for.
enum class ScanInput : uint8_t {
    Keyword,
    Punct,
    AnyTokenTree,
    BinaryOperator,
    Brace,
    AnyGroup,
    Ident,
    Lifetime,
    Literal,
    NestedBrace,
    Path,
    Turbofish,
    Type,
    CanBeginExpr,
    Always,
    End,
};

enum class ScanAction : uint8_t {
    Goto,    // go on in `next`
    Nest,    // one more open head; go on in START
    Unnest,  // one head closed; go on in AFTER_OPERAND
    Finish,  // succeed at depth 0, fail otherwise
};

struct ScanTransition {
    ScanState state;        // the state this transition belongs to
    ScanInput input;
    std::string_view text;  // Keyword and Punct only
    ScanAction action;
    ScanState next = ScanState::START;  // Goto only
};

// The whole table, grouped by state in declared order, each state's transitions in the order
// they are tried.
std::span<const ScanTransition> scan_table();
std::span<const ScanTransition> scan_transitions(ScanState state);

}  // namespace fw
