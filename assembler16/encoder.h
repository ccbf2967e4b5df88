// encoder.h: the instruction encoder: the matched row and the two operands
// into bytes in statement_buffer, the location counter advanced by the
// instruction's length in both passes; and the buffer emitters.
#pragma once
#include <cstdint>

namespace qvasm16 {

// Encodes the row operands.current_form.
void encode_instruction();
// Sets operands.word_operation.
void set_operand_size();
// One immediate byte with its range check.
void emit_imm8(uint16_t value);
// Append 1 byte, or 2 bytes low byte first, to statement_buffer.
void emit_byte(uint8_t byte);
void emit_word(uint16_t word);

}  // namespace qvasm16
