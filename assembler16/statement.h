// statement.h: the statement assembler: classifies the two operands, takes
// the return instructions, finds the table row and checks its processor
// level, then hands the row to the encoder or the directive dispatcher.
#pragma once
#include <cstdint>

namespace qvasm16 {

// Assembles the split line whose mnemonic field is not empty.
void assemble_statement();
// 14h or 2Eh from the row before operands.current_form, or 0 for none.
uint8_t diagnose_operand_count();
// Classifies operand1_field as operand 1 (LOW, HIGH, OFFSET and SIZEOF take
// their argument from operand2_field, which is then emptied); with
// `take_override` a leading segment override becomes a prefix first.
// The result is in operands.expr_*; .IF and %PRINT use it too.
void classify_first_operand(bool take_override);

}  // namespace qvasm16
