// Stepping over an expression without modelling it: to the next `,` that separates it from what
// follows, or to the end.
//
// Commas inside groups never count, since a group is one tree. Commas can also stand outside
// every group yet inside the expression: between generic arguments (`N::<1, 2>::X`,
// `<HashMap<K, V> as Tr>::C`) and between closure parameters (`|a, b| a`). The stepper follows
// angle brackets opened by `::<` or by a `<` where an expression starts, and skips a closure's
// parameter list as a whole; a `<` anywhere else is a comparison.
#include "syntax/grammar.h"
#include "syntax/parser.h"
#include "token/keywords.h"
#include "token/parse_diagnostics.h"

namespace fw {
namespace grammar {
namespace {

bool is_operator_char(char ch) {
    switch (ch) {
        case '+': case '-': case '*': case '/': case '%': case '^': case '!': case '&':
        case '|': case '=': case '<': case '>': case ',': case ';': case '@':
            return true;
        default:
            return false;
    }
}

// Whether an expression (an operand) may start right after `prev`, judged from that token
// alone. A character that continues a joint operator of its own kind (`<<`, `||`) starts none.
bool starts_operand_after(const TokenTree* prev, const TokenTree& next) {
    if (!prev) return true;
    if (prev->is_ident()) return keyword_precedes_operand(prev->text);
    if (!prev->is_punct() || !is_operator_char(prev->ch)) return false;
    return !(prev->spacing == Spacing::Joint && next.is_punct(prev->ch));
}

class ExprStepper {
public:
    explicit ExprStepper(ParseStream& input) : input_(input) {}

    void run() {
        while (!input_.is_empty()) {
            const TokenTree& next = *input_.peek();
            if (angles_ == 0 && next.is_punct(',')) return;
            step(next);
        }
    }

private:
    void step(const TokenTree& next) {
        const bool operand_start = starts_operand_after(prev_, next);
        if (peek_colon2(input_) && input_.peek_punct('<', 2)) {
            take(3);
            ++angles_;
        } else if (input_.peek_punct_seq("->")) {
            take(2);  // a return type's arrow closes no angle bracket
        } else if (next.is_punct('<') && (angles_ > 0 || operand_start)) {
            take(1);
            ++angles_;
        } else if (next.is_punct('>') && angles_ > 0) {
            take(1);
            --angles_;
        } else if (next.is_punct('|') && operand_start && angles_ == 0) {
            skip_closure_params();
        } else {
            take(1);
        }
    }

    void skip_closure_params() {
        take(1);
        while (!input_.is_empty() && !input_.peek_punct('|')) take(1);
        if (!input_.is_empty()) take(1);
        prev_ = nullptr;  // the closure's body starts an expression
    }

    void take(unsigned count) {
        for (unsigned i = 0; i < count; ++i) prev_ = &input_.next_tree();
    }

    ParseStream& input_;
    const TokenTree* prev_ = nullptr;
    unsigned angles_ = 0;
};

}  // namespace
}  // namespace grammar

Result<Expr> parse_expr(ParseStream& input) {
    if (input.is_empty() || input.peek_punct(',')) return input.error(diag::expected_expression);
    const uint32_t start = input.position();
    grammar::ExprStepper(input).run();
    return Expr{Expr::Kind::Verbatim, input.range_from(start)};
}

}  // namespace fw
