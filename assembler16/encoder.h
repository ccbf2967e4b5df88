// encoder.h: the instruction encoder: the matched row and the two operands
// into bytes in statement_buffer, the location counter advanced by the
// instruction's length in both passes; the prefix of a segment override;
// and the buffer emitters.
#pragma once
#include <cstdint>

namespace qvasm16 {

// Encodes the row operands.current_form.
void encode_instruction();
// Sets operands.word_operation.
void set_operand_size();
// The steps of encode_instruction.
void emit_prefixes_opcode();
void emit_modrm_digit();
void emit_modrm();
void emit_address_word();
void emit_rel8();
void emit_rel16();
void emit_imm8_operands();
void emit_imm16_operands();
void emit_imm32_operands();
// Whether a 32-bit value fits the immediate it is emitted in: a byte takes
// -128..255, a word -32768..65535.
bool immediate_fits_byte(uint32_t value);
bool immediate_fits_word(uint32_t value);
// Removes a leading "CS:" to "GS:" from `text` and emits its prefix byte.
void take_segment_override(char* text);
// One immediate byte: a value that does not fit a byte becomes 0 (78h in pass 2).
void emit_imm8(uint32_t value);
// Append 1 byte, or 2 bytes low byte first, to statement_buffer.
void emit_byte(uint8_t byte);
void emit_word(uint16_t word);

}  // namespace qvasm16
