// operands.h: operand evaluation.
//
// evaluate_operand turns the text of one operand into an OperandClass
// (expr_type), a value (expr_value) and a register field (expr_reg), with the
// IEEE bytes of a real constant in float_immediate; the results live in
// state.h. Beside it: the @LABEL substitution (expand_label_token) and the
// operands that a directive reads again (evaluate_directive_operand).
#pragma once
#include <cstdint>

// Tries, in this order: empty, $, ?, a character constant, a quoted text,
// LOW/LOWW/LOWB, HIGH/HIGHB, a symbol, an integer, a real constant, a
// parenthesised expression, OFFSET, SIZEOF, a structure member and a memory
// operand. `field_index` names the token field that holds the text (0 for the
// terms of a memory operand); LOW, HIGH and OFFSET take the next field as
// their argument and move the fields after it down by one. `data_context`
// (the data definitions) leaves a quoted text to the caller. True when the
// text was recognised; false with expr_type 400h for an empty text and 1080h
// for one that nothing recognised.
bool evaluate_operand(const char* text, int field_index, bool data_context);

// Evaluates operand field 2..127 for a directive that reads its operands
// again. Fields 2 and 3 have already been evaluated by the statement
// assembler; where a LOW, HIGH or OFFSET keyword stood there, it has been
// consumed and the field holds its bare argument, so the statement's result
// (op1/op2) is taken instead of evaluating the argument a second time.
bool evaluate_directive_operand(int field, bool data_context);

// Replaces a field that reads exactly "@LABEL" by the last generated label.
void expand_label_token(char* field);
