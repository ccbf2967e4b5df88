// operands.h: operand evaluation. evaluate_operand turns one operand text into
// OperandClass bits (expr_type), a value (expr_value) and a register field
// (expr_reg), all in state.h.
#pragma once

// Evaluates `text`, the operand in token field `field_index` (0 for a term of a
// memory operand). `data_context` is set by the data definitions, which read
// quoted texts themselves. True when the text was recognised as an operand.
bool evaluate_operand(const char* text, int field_index, bool data_context);
