// expressions.cpp: numbers and expressions (to be filled in).
#include "expressions.h"

#include "state.h"

namespace qvasm16 {

bool parse_number() {
    operands.found_flag = NOT_FOUND;
    return false;
}

bool eval_expression() {
    operands.found_flag = NOT_FOUND;
    return false;
}

bool eval_offset() {
    operands.found_flag = NOT_FOUND;
    return false;
}

bool eval_sizeof() {
    operands.found_flag = NOT_FOUND;
    return false;
}

bool parse_char_constant(uint32_t*) {
    operands.found_flag = NOT_FOUND;
    return false;
}

uint16_t constant_class(uint32_t value) {
    uint16_t type = CLASS_IMM;
    if (value == 1) type |= CLASS_NONE;
    uint16_t high = static_cast<uint16_t>(value >> 16);
    int16_t low = static_cast<int16_t>(value & 0xFFFF);
    if (high == 0 || high == 0xFFFF) {
        if (low >= -128 && low <= 127) type |= CLASS_SIMM8;
        if (low >= -128 && low <= 255) type |= CLASS_IMM8;
    }
    return type;
}

uint32_t mul32_by16(uint32_t value, uint16_t factor) { return value * factor; }

uint32_t div32_by16(uint32_t value, uint16_t divisor, uint16_t* remainder) {
    *remainder = static_cast<uint16_t>(value % divisor);
    return value / divisor;
}

}  // namespace qvasm16
