// expressions.h: numbers (decimal, H and B suffixes), $ and ?, character
// constants, parenthesised expressions evaluated left to right, OFFSET and
// SIZEOF; each works on symbols.lookup_text and answers in found_flag.
#pragma once
#include <cstdint>

namespace qvasm16 {

// Results in operands.number_value and operands.number_type.
bool parse_number();
bool eval_expression();
bool eval_offset();
bool eval_sizeof();
// The text as a character constant; false when it is none.
bool parse_char_constant(uint32_t* value);
// The class of a constant value (200h, with 400h, 8000h and 100h as it fits).
uint16_t constant_class(uint32_t value);
uint32_t mul32_by16(uint32_t value, uint16_t factor);
uint32_t div32_by16(uint32_t value, uint16_t divisor, uint16_t* remainder);

}  // namespace qvasm16
