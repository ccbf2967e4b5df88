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

}  // namespace qvasm16
