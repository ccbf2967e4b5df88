// encoder.h: the instruction encoder. encode_instruction turns the matched
// mnemonic_table row (current_form) and the evaluated operands (op1_*, op2_*)
// into machine code: size prefixes, lead bytes, the opcode, ModRM/SIB with the
// displacement, a direct address, a relative displacement and immediates.
//
// One walk serves both passes: the bytes of a statement are built in an
// InstructionBytes record in every pass, the location counter advances by
// their number, and only the final pass hands them to the code buffer.
#pragma once
#include <cstdint>

#include "omf.h"
#include "state.h"

// Longest statement the encoder builds (lead bytes, prefixes, opcode, ModRM,
// SIB, a dword displacement and a dword immediate fit with room to spare).
constexpr int INSTRUCTION_MAX_BYTES = 24;

// Fields of one statement that hold relocatable values (a direct address,
// a displacement, an immediate, a relative target).
constexpr int INSTRUCTION_MAX_FIXUPS = 3;

// A field of the statement whose value holds `ref`'s address.
struct FieldFixup {
    int at;         // index of the field's first byte
    uint8_t field;  // FixupField
    ValueRef ref;
};

// The bytes of one statement under construction.
struct InstructionBytes {
    uint8_t bytes[INSTRUCTION_MAX_BYTES];
    int length = 0;      // bytes in use
    int opcode_at = -1;  // index of the opcode byte; -1 while there is none
    FieldFixup fixups[INSTRUCTION_MAX_FIXUPS];
    int fixup_count = 0;  // fixups in use
};

// Encodes the row at current_form (an instruction row) with the current operands.
void encode_instruction();

// The statement operates on 16- or 32-bit data: a word register or segment
// register operand decides first, then a byte register, then the last letter
// of the mnemonic (W or D).
bool is_word_operation();

// Appends to `ins`; a statement longer than INSTRUCTION_MAX_BYTES is an
// internal error.
void put_byte(InstructionBytes* ins, uint8_t value);
void put_word(InstructionBytes* ins, uint16_t value);
void put_dword(InstructionBytes* ins, uint32_t value);
// Appends the low byte of a value that must fit into -128..255 (as a 16-bit
// number); 78h otherwise, the byte appended either way.
void put_imm8(InstructionBytes* ins, int64_t value);

// Notes that the field appended next holds `ref`'s address (FixupField
// `field`); commit_instruction hands it to the object module. Nothing for a
// plain number.
void note_field_fixup(InstructionBytes* ins, uint8_t field, ValueRef ref);

// Hands the built statement over: the location counter advances by its
// length in both passes, and in the final pass its bytes go to the code
// buffer. `lead_wait` moves the first byte (a 9Bh lead byte) in front of the
// segment-override prefixes this statement emitted before the encoder ran.
void commit_instruction(const InstructionBytes* ins, bool lead_wait);

// ENTER: C8h, the word of operand 1, the byte of operand 2.
void encode_enter();

// JMPF (EAh) and CALLF (9Ah) with an immediate offset (operand 1) and
// segment (operand 2).
void encode_far_transfer(uint8_t opcode);

// LOADALL: 0Fh 05h after .286/.286P, 0Fh 07h after .386P, else error 70h.
void encode_loadall();

// Puts the state of the encoder back to its start (the run's reset calls it).
void reset_encoder_state();
