// operands.h: the operand classifier: one operand text in
// symbols.lookup_text to an OperandClass word, a value and a register code
// (operands.expr_type, expr_value, expr_reg), with memory operands; and
// operand 1 of a statement, read as the statement assembler reads it.
#pragma once

namespace qvasm16 {

// Classifies symbols.lookup_text; sets the expr results and found_flag.
void classify_operand();
// The memory operand: terms joined by '+' and '-', with or without brackets.
void parse_memory_operand();
// Classifies operand1_field as operand 1 (LOW, HIGH, OFFSET and SIZEOF take
// their argument from operand2_field, which is then emptied); with
// `take_override` a leading segment override becomes a prefix first.
// The result is in operands.expr_*; .IF and %PRINT use it too.
void classify_first_operand(bool take_override);

}  // namespace qvasm16
