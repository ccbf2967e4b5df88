// operands.cpp: the operand classifier (to be filled in).
#include "operands.h"

#include "state.h"

namespace qvasm16 {

void classify_operand() {
    operands.expr_type = CLASS_NONE;
    operands.found_flag = NOT_FOUND;
}

void parse_memory_operand() {}

void take_segment_override(char*) {}

}  // namespace qvasm16
