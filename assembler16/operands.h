// operands.h: the operand classifier: one operand text in
// symbols.lookup_text to an OperandClass word, a value and a register code
// (operands.expr_type, expr_value, expr_reg), with memory operands and
// segment overrides.
#pragma once

namespace qvasm16 {

// Classifies symbols.lookup_text; sets the expr results and found_flag.
void classify_operand();
// The memory operand: terms joined by '+' and '-', with or without brackets.
void parse_memory_operand();
// Removes a leading "CS:" to "GS:" from `text` and emits its prefix byte.
void take_segment_override(char* text);

}  // namespace qvasm16
