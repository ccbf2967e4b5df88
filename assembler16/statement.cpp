// statement.cpp: the statement assembler (to be filled in).
#include "statement.h"

namespace qvasm16 {

void assemble_statement() {}

uint8_t diagnose_operand_count() { return 0; }

}  // namespace qvasm16
