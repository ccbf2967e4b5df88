// listing.h: the listing writer: one line per instruction on standard output.
//
// disassemble_buffer runs the listing loop over a loaded buffer: decode one
// instruction (decoder.h), print its offset, its bytes and its text. The text
// is printed by print_instruction_text; each operand by print_operand, which
// interprets the operand's template from operand_templates.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "decoder.h"

// One row of operand_templates: the kind it prints and its TemplateCode bytes,
// ended by 00h or by the end of the 32 bytes.
struct OperandTemplate {
    int16_t kind;
    char codes[32];
};

// Template codes (see operand_templates.cpp for the rows).
enum TemplateCode : uint8_t {
    TC_END = 0x00,
    TC_LITERAL = 0x01,
    TC_DISP8 = 0x02,
    TC_DISP16 = 0x03,
    TC_DISP32 = 0x04,
    TC_BRANCH = 0x05,
    TC_SEGMENT = 0x06,
    TC_IMM8 = 0x0A,
    TC_IMM16 = 0x0B,
    TC_IMM32 = 0x0C,
    TC_SIB_BASE = 0x10,
    TC_SIB_NO_BASE = 0x11,
    TC_FAR16_SEGMENT = 0x18,
    TC_FAR16_OFFSET = 0x19,
    TC_FAR32_SEGMENT = 0x1A,
    TC_FAR32_OFFSET = 0x1B,
    TC_MOFFS16 = 0x20,
    TC_MOFFS32 = 0x21,
    TC_CONSTANT = 0x28,
    TC_SIZE = 0x30
};

extern const std::array<OperandTemplate, KIND_COUNT> operand_templates;

// Lists the whole buffer; returns the number of bytes listed.
size_t disassemble_buffer(const uint8_t* buffer, size_t length, uint32_t origin, bool offsets,
                          bool hex_bytes);

void print_instruction_text(const DecodedInstruction* insn);
void print_operand(const DecodedInstruction* insn, int slot, const OperandTemplate* row);
void print_hex_bytes(const uint8_t* bytes, uint32_t count);
void print_size_qualifier(uint8_t size_code);
