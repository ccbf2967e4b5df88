// decoder.h: the instruction decoder: bytes in, DecodedInstruction out.
//
// decode_instruction runs the stages prefixes, opcode map, ModRM, SIB,
// displacement, immediate (and the 3DNow! suffix), filling a DecodedInstruction
// and the decoder state of state.h. It prints nothing. Every fetch is checked
// against the end of the buffer: bytes that would need more than the buffer
// holds, or that form no instruction, become one "db" of the first byte.
#pragma once
#include <cstdint>

#include "opcode_maps.h"

// Row numbers of operand_templates: what prints an operand.
enum OperandKind : int32_t {
    KIND_NONE = -1,
    KIND_MEM16 = 0,  // 0..23: rm + 8 * mod, 16-bit addressing; 6 is [disp16]
    KIND_MEM16_DISP16 = 6,
    KIND_MEM32 = 24,      // 24..47: 24 + rm + 8 * mod, 32-bit addressing
    KIND_MEM32_SIB = 28,  // mod 0, rm 4 (SIB); 36 and 44 with displacements
    KIND_MEM32_DISP32 = 29,
    KIND_SIB_NO_BASE = 48,  // index * scale + disp32
    KIND_MOFFS16 = 98,
    KIND_MOFFS32 = 99,
    KIND_REG8 = 101,     // al cl dl bl ah ch dh bh
    KIND_REG16 = 121,    // ax .. di
    KIND_REG32 = 137,    // eax .. edi
    KIND_SEGMENT = 169,  // es cs ss ds fs gs
    KIND_CONTROL = 175,  // cr0..cr7
    KIND_DEBUG = 183,    // dr0..dr7
    KIND_MMX = 191,      // mm0..mm7
    KIND_ST = 199,       // st0..st7
    KIND_XMM = 207,      // xmm0..xmm7
    KIND_IMM8 = 223,
    KIND_IMM16 = 224,
    KIND_IMM32 = 225,
    KIND_BRANCH = 226,
    KIND_FAR16 = 227,
    KIND_FAR32 = 228,
    KIND_CONSTANT = 229,
    KIND_STRING_OVERRIDE = 230,  // the segment override of a string instruction or XLAT
    KIND_COUNT = 231
};

// Register classes of a ModRM field.
enum RegisterClass : uint8_t {
    CLASS_GENERAL = 1,
    CLASS_MMX = 2,
    CLASS_CONTROL = 3,
    CLASS_DEBUG = 4,
    CLASS_SEGMENT = 5,
    CLASS_XMM = 6
};

struct DecodedOperand {
    uint8_t size;                // SizeCode after resolution
    int32_t kind;                // OperandKind, -1 none
    const uint8_t* bytes;        // displacement, immediate, offset or pointer bytes
    int32_t value;               // the constant of KIND_CONSTANT
    uint8_t base, index, scale;  // SIB fields (scale as the 2-bit field)
};

struct DecodedInstruction {
    uint32_t mnemonic;         // Mnemonic
    uint8_t segment_override;  // 0, or the kind (169..174) of the last segment prefix
    DecodedOperand operands[3];
};

// Clears the record and the per-instruction decoder state.
void clear_decoded_instruction(DecodedInstruction* insn);

// Decodes the instruction at `start`, reading no byte at or behind `end`
// (start < end). Returns the position behind the instruction and adds its
// length to current_offset. operand_size and address_size must be set from
// decode_mode before the call.
const uint8_t* decode_instruction(const uint8_t* start, const uint8_t* end, DecodedInstruction* insn);

// Operand kinds of registers (exposed for the table checks).
int32_t general_register_kind(uint8_t size_code, int n);
int32_t special_register_kind(RegisterClass register_class, int n);
uint8_t resolve_operand_size(uint8_t size_code);
