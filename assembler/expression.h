// expression.h: the expression engine for parenthesised expressions.
//
// An operand that begins with "(" is evaluated at assembly time: integer and
// real arithmetic, comparisons, logical and bitwise operators, shifts, powers,
// fourteen functions on doubles, symbols, $, ?, character constants and
// SIZEOF. The result is a 64-bit integer or a double; the operand receives it
// as an integer constant.
#pragma once
#include <cstdint>

#include "messages.h"
#include "state.h"

// Result codes of an evaluation; a code other than EXPR_OK is reported as it
// stands (error number in the low byte, every pass).
constexpr uint16_t EXPR_OK = 0x100;
constexpr uint16_t EXPR_SYNTAX_ERROR = 0x100 | ERR_SYNTAX;
constexpr uint16_t EXPR_DIVIDE_BY_ZERO = 0x100 | ERR_DIVISION_BY_ZERO;
constexpr uint16_t EXPR_NO_MEMORY = 0x100 | ERR_WRITING_SOURCE;

// An operand of the evaluation and its result.
struct ExprValue {
    int64_t value;    // the integer value
    double real;      // the real value
    uint8_t is_real;  // 0: `value` counts, 1: `real` counts
    // In the object module: the label or external whose address the value
    // holds `ref_count` times (0 for a plain number, also for the difference
    // of two labels of one segment); `ref_mixed` when it cannot be said.
    ValueRef ref;
    int32_t ref_count;
    bool ref_mixed;
};

// Evaluates a text beginning with "("; true with expr_value and expr_type set.
// A real result is truncated toward zero to 32 bits. Other texts are not
// taken (false, nothing changed); a failed evaluation reports its code and
// returns false.
bool evaluate_paren_expression(const char* text);

// Evaluates `text` into `result`; returns EXPR_OK or an error code.
uint16_t evaluate_expression(const char* text, ExprValue* result);
