// The expression scanner: a fixed state table that steps over one format-argument expression
// without modelling it. Groups are stepped over whole; the only nesting followed is that of the
// heads of `if`, `match`, `while` and `for … in`, whose brace bodies come right after the head.
#include "format/scan_expr.h"

#include <array>

#include "model/diagnostics.h"
#include "syntax/parser.h"
#include "token/keywords.h"
#include "token/literal.h"

namespace fw {
namespace {

// One row per transition, states in declared order, transitions in the order they are tried.
constexpr auto kTable = [] {
    using enum ScanState;
    using enum ScanInput;
    using enum ScanAction;
    return std::array{
        // START: at the start, after a prefix or binary operator, after `=`, and by Nest.
        ScanTransition{START, AnyGroup, "", Goto, AFTER_OPERAND},
        ScanTransition{START, Keyword, "async", Goto, AFTER_ASYNC},
        ScanTransition{START, Keyword, "break", Goto, AFTER_BREAK},
        ScanTransition{START, Keyword, "const", Goto, AFTER_CONST},
        ScanTransition{START, Keyword, "continue", Goto, AFTER_CONTINUE},
        ScanTransition{START, Keyword, "for", Goto, AFTER_FOR},
        ScanTransition{START, Keyword, "if", Nest},
        ScanTransition{START, Keyword, "let", Goto, PATTERN},
        ScanTransition{START, Keyword, "loop", Goto, BLOCK_BODY},
        ScanTransition{START, Keyword, "match", Nest},
        ScanTransition{START, Keyword, "move", Goto, CLOSURE_HEAD},
        ScanTransition{START, Keyword, "return", Goto, AFTER_RETURN},
        ScanTransition{START, Keyword, "static", Goto, CLOSURE_HEAD},
        ScanTransition{START, Keyword, "unsafe", Goto, BLOCK_BODY},
        ScanTransition{START, Keyword, "while", Nest},
        ScanTransition{START, Keyword, "yield", Goto, AFTER_RETURN},
        ScanTransition{START, Keyword, "_", Goto, AFTER_OPERAND},
        ScanTransition{START, Punct, "!", Goto, START},
        ScanTransition{START, Punct, "#", Goto, AFTER_HASH},
        ScanTransition{START, Punct, "&", Goto, AFTER_AMP},
        ScanTransition{START, Punct, "*", Goto, START},
        ScanTransition{START, Punct, "-", Goto, START},
        ScanTransition{START, Punct, "..=", Goto, START},
        ScanTransition{START, Punct, "..", Goto, AFTER_RANGE},
        ScanTransition{START, Punct, "|", Goto, CLOSURE_PARAMS},
        ScanTransition{START, Lifetime, "", Goto, AFTER_LABEL},
        ScanTransition{START, Literal, "", Goto, AFTER_OPERAND},
        ScanTransition{START, Path, "", Goto, AFTER_PATH},
        // AFTER_OPERAND: after a complete operand, and by Unnest.
        ScanTransition{AFTER_OPERAND, Keyword, "as", Goto, AFTER_AS},
        ScanTransition{AFTER_OPERAND, Punct, "..=", Goto, START},
        ScanTransition{AFTER_OPERAND, Punct, "..", Goto, AFTER_RANGE},
        ScanTransition{AFTER_OPERAND, Punct, ".", Goto, AFTER_DOT},
        ScanTransition{AFTER_OPERAND, Punct, "?", Goto, AFTER_OPERAND},
        ScanTransition{AFTER_OPERAND, BinaryOperator, "", Goto, START},
        ScanTransition{AFTER_OPERAND, Punct, "=", Goto, START},
        ScanTransition{AFTER_OPERAND, NestedBrace, "", Goto, AFTER_NESTED_BLOCK},
        ScanTransition{AFTER_OPERAND, AnyGroup, "", Goto, AFTER_OPERAND},
        ScanTransition{AFTER_OPERAND, End, "", Finish},
        // AFTER_PATH: after a path.
        ScanTransition{AFTER_PATH, Punct, "!=", Goto, START},
        ScanTransition{AFTER_PATH, Punct, "!", Goto, START},
        ScanTransition{AFTER_PATH, NestedBrace, "", Goto, AFTER_NESTED_BLOCK},
        ScanTransition{AFTER_PATH, Always, "", Goto, AFTER_OPERAND},
        // AFTER_DOT: after `.`.
        ScanTransition{AFTER_DOT, Keyword, "await", Goto, AFTER_OPERAND},
        ScanTransition{AFTER_DOT, Ident, "", Goto, AFTER_FIELD_NAME},
        ScanTransition{AFTER_DOT, Literal, "", Goto, AFTER_OPERAND},
        // AFTER_FIELD_NAME: after `.` and a name.
        ScanTransition{AFTER_FIELD_NAME, Turbofish, "", Goto, AFTER_OPERAND},
        // AFTER_AS: after `as`.
        ScanTransition{AFTER_AS, Type, "", Goto, AFTER_OPERAND},
        // AFTER_RANGE: after `..`.
        ScanTransition{AFTER_RANGE, Punct, "..=", Goto, START},
        ScanTransition{AFTER_RANGE, Punct, "..", Goto, AFTER_RANGE},
        ScanTransition{AFTER_RANGE, Punct, ".", Goto, AFTER_DOT},
        ScanTransition{AFTER_RANGE, NestedBrace, "", Goto, AFTER_NESTED_BLOCK},
        ScanTransition{AFTER_RANGE, End, "", Finish},
        ScanTransition{AFTER_RANGE, Always, "", Goto, START},
        // AFTER_AMP: after a prefix `&`.
        ScanTransition{AFTER_AMP, Keyword, "mut", Goto, START},
        ScanTransition{AFTER_AMP, Keyword, "raw", Goto, AFTER_AMP_RAW},
        ScanTransition{AFTER_AMP, Always, "", Goto, START},
        // AFTER_AMP_RAW: after `&raw`.
        ScanTransition{AFTER_AMP_RAW, Keyword, "const", Goto, START},
        ScanTransition{AFTER_AMP_RAW, Keyword, "mut", Goto, START},
        ScanTransition{AFTER_AMP_RAW, Always, "", Goto, AFTER_OPERAND},
        // AFTER_HASH: after a leading `#`.
        ScanTransition{AFTER_HASH, AnyGroup, "", Goto, START},
        // AFTER_LABEL: after a leading lifetime.
        ScanTransition{AFTER_LABEL, Punct, ":", Goto, START},
        // AFTER_BREAK: after `break`.
        ScanTransition{AFTER_BREAK, Lifetime, "", Goto, BREAK_VALUE},
        ScanTransition{AFTER_BREAK, Always, "", Goto, BREAK_VALUE},
        // BREAK_VALUE: after `break` and its optional label.
        ScanTransition{BREAK_VALUE, NestedBrace, "", Goto, AFTER_NESTED_BLOCK},
        ScanTransition{BREAK_VALUE, CanBeginExpr, "", Goto, START},
        ScanTransition{BREAK_VALUE, Always, "", Goto, AFTER_OPERAND},
        // AFTER_CONTINUE: after `continue`.
        ScanTransition{AFTER_CONTINUE, Lifetime, "", Goto, AFTER_OPERAND},
        ScanTransition{AFTER_CONTINUE, Always, "", Goto, AFTER_OPERAND},
        // AFTER_RETURN: after `return` or `yield`.
        ScanTransition{AFTER_RETURN, CanBeginExpr, "", Goto, START},
        ScanTransition{AFTER_RETURN, Always, "", Goto, AFTER_OPERAND},
        // AFTER_ASYNC: after `async`.
        ScanTransition{AFTER_ASYNC, Keyword, "move", Goto, AFTER_ASYNC},
        ScanTransition{AFTER_ASYNC, Punct, "|", Goto, CLOSURE_PARAMS},
        ScanTransition{AFTER_ASYNC, Brace, "", Goto, AFTER_OPERAND},
        // AFTER_CONST: after `const`.
        ScanTransition{AFTER_CONST, Punct, "|", Goto, CLOSURE_PARAMS},
        ScanTransition{AFTER_CONST, Brace, "", Goto, AFTER_OPERAND},
        // BLOCK_BODY: after `loop`, `unsafe`, or a closure's return type.
        ScanTransition{BLOCK_BODY, Brace, "", Goto, AFTER_OPERAND},
        // AFTER_FOR: after `for`.
        ScanTransition{AFTER_FOR, Punct, "<", Goto, CLOSURE_HEAD},
        ScanTransition{AFTER_FOR, Always, "", Goto, PATTERN},
        // PATTERN: after `let` or `for`.
        ScanTransition{PATTERN, AnyGroup, "", Goto, PATTERN},
        ScanTransition{PATTERN, Keyword, "box", Goto, PATTERN},
        ScanTransition{PATTERN, Keyword, "in", Nest},
        ScanTransition{PATTERN, Keyword, "mut", Goto, PATTERN},
        ScanTransition{PATTERN, Keyword, "ref", Goto, PATTERN},
        ScanTransition{PATTERN, Keyword, "_", Goto, PATTERN},
        ScanTransition{PATTERN, Punct, "!", Goto, PATTERN},
        ScanTransition{PATTERN, Punct, "&", Goto, PATTERN},
        ScanTransition{PATTERN, Punct, "..=", Goto, PATTERN},
        ScanTransition{PATTERN, Punct, "..", Goto, PATTERN},
        ScanTransition{PATTERN, Punct, "=", Goto, START},
        ScanTransition{PATTERN, Punct, "@", Goto, PATTERN},
        ScanTransition{PATTERN, Punct, "|", Goto, PATTERN},
        ScanTransition{PATTERN, Literal, "", Goto, PATTERN},
        ScanTransition{PATTERN, Path, "", Goto, PATTERN},
        // CLOSURE_HEAD: after `move`, `static`, or `for<`.
        ScanTransition{CLOSURE_HEAD, Keyword, "async", Goto, CLOSURE_HEAD},
        ScanTransition{CLOSURE_HEAD, Keyword, "move", Goto, CLOSURE_HEAD},
        ScanTransition{CLOSURE_HEAD, Punct, ",", Goto, CLOSURE_HEAD},
        ScanTransition{CLOSURE_HEAD, Punct, ">", Goto, CLOSURE_HEAD},
        ScanTransition{CLOSURE_HEAD, Punct, "|", Goto, CLOSURE_PARAMS},
        ScanTransition{CLOSURE_HEAD, Lifetime, "", Goto, CLOSURE_HEAD},
        // CLOSURE_PARAMS: after the opening `|` of closure parameters.
        ScanTransition{CLOSURE_PARAMS, Punct, "|", Goto, AFTER_CLOSURE_PARAMS},
        ScanTransition{CLOSURE_PARAMS, AnyTokenTree, "", Goto, CLOSURE_PARAMS},
        // AFTER_CLOSURE_PARAMS: after the closing `|`.
        ScanTransition{AFTER_CLOSURE_PARAMS, Punct, "->", Goto, CLOSURE_RETURN_TYPE},
        ScanTransition{AFTER_CLOSURE_PARAMS, Always, "", Goto, START},
        // CLOSURE_RETURN_TYPE: after a closure's `->`.
        ScanTransition{CLOSURE_RETURN_TYPE, Type, "", Goto, BLOCK_BODY},
        // AFTER_NESTED_BLOCK: after the brace body of a head at depth above 0.
        ScanTransition{AFTER_NESTED_BLOCK, Keyword, "else", Goto, AFTER_ELSE},
        ScanTransition{AFTER_NESTED_BLOCK, Always, "", Unnest},
        // AFTER_ELSE: after `else`.
        ScanTransition{AFTER_ELSE, Keyword, "if", Goto, START},
        ScanTransition{AFTER_ELSE, Brace, "", Unnest},
    };
}();

// Tried in this order, so that the longest spelling wins (`<<=` before `<<` before `<`).
constexpr std::array<std::string_view, 28> kBinaryOperators = {
    "+=", "-=", "*=", "/=", "%=", "^=", "&=", "|=", "<<=", ">>=", "&&", "||", "<<", ">>",
    "==", "<=", "!=", ">=", "+",  "-",  "*",  "/",  "%",  "^",  "&",  "|",  "<",  ">",
};

// Each state's rows form one run, so a state is a [begin, end) pair of row indexes.
struct StateRows {
    uint16_t begin = 0;
    uint16_t end = 0;
};

constexpr auto kStateRows = [] {
    std::array<StateRows, kScanStateCount> rows{};
    for (size_t i = 0; i < kTable.size(); ++i) {
        StateRows& r = rows[static_cast<size_t>(kTable[i].state)];
        if (r.begin == r.end) r.begin = static_cast<uint16_t>(i);
        r.end = static_cast<uint16_t>(i + 1);
    }
    return rows;
}();

constexpr bool rows_are_grouped_in_state_order() {
    for (size_t i = 1; i < kTable.size(); ++i)
        if (kTable[i].state < kTable[i - 1].state) return false;
    for (const StateRows& r : kStateRows)
        if (r.begin == r.end) return false;
    return true;
}
static_assert(rows_are_grouped_in_state_order(), "every state needs one run of rows, in order");

constexpr bool texts_fit_inputs() {
    for (const ScanTransition& t : kTable) {
        bool wants_text = t.input == ScanInput::Keyword || t.input == ScanInput::Punct;
        if (wants_text == t.text.empty()) return false;
    }
    return true;
}
static_assert(texts_fit_inputs(), "Keyword and Punct rows carry a text, no other row does");

void skip(ParseStream& input, size_t trees) {
    for (size_t i = 0; i < trees; ++i) input.next_tree();
}

bool is_numeric_literal(const TokenTree* tree) {
    if (tree == nullptr || !tree->is_literal()) return false;
    LiteralKind kind = literal_kind(tree->text);
    return kind == LiteralKind::Int || kind == LiteralKind::Float;
}

// How many trees a literal ahead takes: a literal token, `true`/`false`, or `-` and a number.
size_t literal_width(const ParseStream& input) {
    const TokenTree* next = input.peek();
    if (next == nullptr) return 0;
    if (next->is_literal() || next->is_ident("true") || next->is_ident("false")) return 1;
    if (next->is_punct('-') && is_numeric_literal(input.peek(1))) return 2;
    return 0;
}

bool peek_any_group(const ParseStream& input) {
    const TokenTree* next = input.peek();
    return next != nullptr && next->is_group();
}

bool can_begin_expr(const ParseStream& input) {
    const TokenTree* next = input.peek();
    if (next == nullptr) return false;
    if (next->is_ident()) return !next->is_ident("as");
    if (next->is_group()) return next->delimiter != Delimiter::None;
    if (literal_width(input) > 0) return true;
    if (input.peek_lifetime()) return true;
    if (!next->is_punct()) return false;
    switch (next->ch) {
        case '!': return !input.peek_punct_seq("!=");
        case '-': return !input.peek_punct_seq("-=") && !input.peek_punct_seq("->");
        case '*': return !input.peek_punct_seq("*=");
        case '|': return !input.peek_punct_seq("|=");
        case '&': return !input.peek_punct_seq("&=");
        case '.': return input.peek_punct_seq("..");
        case '<': return !input.peek_punct_seq("<=") && !input.peek_punct_seq("<<=");
        case ':': return input.peek_punct_seq("::");
        case '#': return true;
        default: return false;
    }
}

bool take_binary_operator(ParseStream& input) {
    for (std::string_view op : kBinaryOperators) {
        if (input.peek_punct_seq(op)) {
            skip(input, op.size());
            return true;
        }
    }
    return false;
}

// Takes the transition's input when it matches (consuming what it reads) and says whether it
// did; only the path, turbofish and type reads can fail, and their errors end the scan.
Result<bool> take_input(const ScanTransition& t, uint32_t depth, ParseStream& input) {
    const TokenTree* next = input.peek();
    switch (t.input) {
        case ScanInput::Keyword:
            if (next == nullptr || !next->is_ident(t.text)) return false;
            skip(input, 1);
            return true;
        case ScanInput::Punct:
            if (!input.peek_punct_seq(t.text)) return false;
            skip(input, t.text.size());
            return true;
        case ScanInput::AnyTokenTree:
            if (next == nullptr) return false;
            skip(input, 1);
            return true;
        case ScanInput::BinaryOperator:
            return take_binary_operator(input);
        case ScanInput::Brace:
            if (!input.peek_group(Delimiter::Brace)) return false;
            skip(input, 1);
            return true;
        case ScanInput::AnyGroup:
            if (!peek_any_group(input)) return false;
            skip(input, 1);
            return true;
        case ScanInput::Ident:
            if (next == nullptr || !next->is_ident() || is_reserved_word(next->text)) return false;
            skip(input, 1);
            return true;
        case ScanInput::Lifetime:
            if (!input.peek_lifetime()) return false;
            skip(input, 2);
            return true;
        case ScanInput::Literal: {
            size_t width = literal_width(input);
            skip(input, width);
            return width > 0;
        }
        case ScanInput::NestedBrace:
            if (depth == 0 || !input.peek_group(Delimiter::Brace)) return false;
            skip(input, 1);
            return true;
        case ScanInput::Path:
            FW_TRY(parse_expr_path(input));
            return true;
        case ScanInput::Turbofish:
            FW_TRY(parse_turbofish(input));
            return true;
        case ScanInput::Type:
            FW_TRY(parse_type_no_plus(input));
            return true;
        case ScanInput::CanBeginExpr:
            return can_begin_expr(input);
        case ScanInput::Always:
            return true;
        case ScanInput::End:
            return next == nullptr || next->is_punct(',');
    }
    unreachable();
}

SpannedError unsupported(const ParseStream& input) {
    return input.error(diag::unsupported_expression);
}

}  // namespace

std::span<const ScanTransition> scan_table() { return kTable; }

std::span<const ScanTransition> scan_transitions(ScanState state) {
    StateRows rows = kStateRows[static_cast<size_t>(state)];
    return scan_table().subspan(rows.begin, rows.end - rows.begin);
}

// Every pass through a state either consumes a token or moves to a state that must, so the scan
// always ends.
Status scan_expression(ParseStream& input) {
    ScanState state = ScanState::START;
    uint32_t depth = 0;
    for (;;) {
        const ScanTransition* taken = nullptr;
        for (const ScanTransition& t : scan_transitions(state)) {
            FW_TRY_ASSIGN(bool matched, take_input(t, depth, input));
            if (matched) {
                taken = &t;
                break;
            }
        }
        if (taken == nullptr) return unsupported(input);
        switch (taken->action) {
            case ScanAction::Goto:
                state = taken->next;
                break;
            case ScanAction::Nest:
                ++depth;
                state = ScanState::START;
                break;
            case ScanAction::Unnest:
                --depth;
                state = ScanState::AFTER_OPERAND;
                break;
            case ScanAction::Finish:
                if (depth != 0) return unsupported(input);
                return Ok{};
        }
    }
}

}  // namespace fw
