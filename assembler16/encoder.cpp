// encoder.cpp: the instruction encoder (to be filled in) and the emitters.
#include "encoder.h"

#include "state.h"

namespace qvasm16 {

void encode_instruction() {}

void set_operand_size() {}

void emit_imm8(uint16_t value) { emit_byte(static_cast<uint8_t>(value)); }

void emit_byte(uint8_t byte) {
    if (line.statement_length < STATEMENT_BUFFER_SIZE) statement_buffer[line.statement_length] = byte;
    ++line.statement_length;
}

void emit_word(uint16_t word) {
    emit_byte(static_cast<uint8_t>(word));
    emit_byte(static_cast<uint8_t>(word >> 8));
}

}  // namespace qvasm16
