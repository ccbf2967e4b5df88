// encoder.cpp: the instruction encoder, the segment override prefixes and
// the buffer emitters.
//
// encode_instruction turns the row that the statement assembler matched,
// with the statement's two classified operands, into bytes in
// statement_buffer, step by step as the row's EncodingFlags and
// CpuPrefixFlags say. Every step counts its width into the location
// counter in both passes; most bytes are appended in pass 2 only, so that
// both passes give every instruction the same length.
#include "encoder.h"

#include <cstring>

#include "console.h"
#include "errors.h"
#include "messages.h"
#include "mnemonic_table.h"
#include "state.h"
#include "symbols.h"

namespace qvasm16 {

namespace {

// set_operand_size stores this or 0 in operands.word_operation, and is_word_operation tests for
// exactly this value, so another nonzero value would count as a byte operation.
constexpr uint16_t WORD_OPERATION = 0xFFFF;
constexpr uint16_t CLASS_WORD_REGISTERS = CLASS_AX | CLASS_REG16 | CLASS_CS | CLASS_SEG;  // 006Ah
constexpr uint16_t CLASS_BYTE_REGISTERS = CLASS_AL | CLASS_REG8;                          // 0005h
constexpr uint16_t CLASS_SEGMENT_REGISTERS = CLASS_CS | CLASS_SEG;                        // 0060h
constexpr uint16_t CPU_386_AND_UP = CPU_386 | CPU_386P | CPU_486 | CPU_586;               // 00F0h

constexpr uint8_t OPCODE_AAM = 0xD4;
constexpr uint8_t OPCODE_AAD = 0xD5;
constexpr uint8_t DEFAULT_BASE = 0x0A;
constexpr uint8_t MODRM_DIRECT = 0x06;  // mod 00, r/m 110
constexpr uint8_t MOD_DISP8 = 0x40;
constexpr uint8_t MOD_DISP16 = 0x80;
constexpr uint8_t JUMP_NEAR = 0xE9;
constexpr uint8_t SKIP_NEAR_JUMP = 0x03;  // the inverted short jump passes over the E9h jump

bool final_pass() { return pass.current_pass == 2; }

uint8_t row_opcode() { return mnemonic_table.opcode[operands.current_form]; }
CpuPrefixFlags row_cpu() { return mnemonic_table.cpu_prefix[operands.current_form]; }
EncodingFlags encoding() { return operands.current_encoding; }

bool is_word_operation() { return operands.word_operation == WORD_OPERATION; }
bool any_operand_has(uint16_t classes) { return ((operands.op1_type | operands.op2_type) & classes) != 0; }
// LOOP, JCXZ and the short JMP lie outside 70h to 7Fh, so emit_rel8 gives them no longer form.
bool is_conditional_jump(uint8_t opcode) { return opcode >= 0x70 && opcode <= 0x7F; }

// The location counter wraps at 64K. It moves only through such explicit counts, not through
// emit_byte, so each emitting step needs a matching count.
void count(uint16_t n) { pass.location_counter = static_cast<uint16_t>(pass.location_counter + n); }

// The opcode byte of this instruction in the buffer (pass 2).
uint8_t& buffered_opcode() { return statement_buffer[line.statement_length - 1]; }

// encode_instruction uses this to count the displacement and emit_modrm uses it to write it, so
// both agree on one byte or two. The processor sign-extends the byte form, hence -128 to 127.
bool displacement_is_byte() { return line.disp_value >= -128 && line.disp_value <= 127; }

// Under .JUMPS, the form pass 1 chose for this conditional jump, or the
// choice pass 1 makes now: the long form for a target out of reach or not
// yet defined.
bool take_long_jump(bool out_of_range) {
    // Slots are numbered by the order in which conditional jumps arrive, so both passes must reach
    // this line for the same jumps. Slot 13, for example, is bit 20h of long_jumps[1].
    uint16_t slot = pass.jump_count++;
    // Past the last slot nothing can be recorded, so the choice rests on the distance seen in the
    // current pass alone.
    if (slot >= LONG_JUMP_SLOTS) return out_of_range;
    uint8_t bit = static_cast<uint8_t>(1u << (slot & 7));
    uint8_t& cell = program.long_jumps[slot >> 3];
    if (!final_pass()) {
        bool long_form = out_of_range || operands.op1_type == CLASS_FORWARD;
        cell = static_cast<uint8_t>(long_form ? cell | bit : cell & ~bit);
        return long_form;
    }
    // Pass 2 obeys the recorded choice even if the target now proves to be near: a shorter form
    // here would shift every address after it away from what pass 1 assigned.
    return (cell & bit) != 0;
}

// Operand 1 is a direct address: a data label (80h), or the 1080h of an
// EQU $ name, whose address is as direct as a data label's.
bool op1_is_direct_address() { return (operands.op1_type & ~CLASS_NEAR) == CLASS_MEM; }

void emit_imm16(uint32_t value) { emit_word(static_cast<uint16_t>(value)); }

void emit_imm32(uint32_t value) {
    emit_word(static_cast<uint16_t>(value));
    emit_word(static_cast<uint16_t>(value >> 16));
}

// The immediate operands of a word operation must fit a word.
bool immediates_fit_word() {
    if ((operands.op1_type & CLASS_IMM) && !immediate_fits_word(operands.op1_value)) return false;
    if ((operands.op2_type & CLASS_IMM) && !immediate_fits_word(operands.op2_value)) return false;
    return true;
}

}  // namespace

// The upper range is a negative number in 32 bits: FFFFFF80h is -128 and fits, FFFFFF7Fh is -129
// and does not.
bool immediate_fits_byte(uint32_t value) { return value <= 0xFF || value >= 0xFFFFFF80u; }

bool immediate_fits_word(uint32_t value) { return value <= 0xFFFF || value >= 0xFFFF8000u; }

// A word-sized register in either operand decides first, then a byte register. With neither, the
// last letter of the mnemonic decides: MOVSB is a byte operation, MOVSW a word one, and an empty
// field counts as word.
void set_operand_size() {
    if (any_operand_has(CLASS_WORD_REGISTERS)) {
        operands.word_operation = WORD_OPERATION;
    } else if (any_operand_has(CLASS_BYTE_REGISTERS)) {
        operands.word_operation = 0;
    } else {
        size_t n = std::strlen(fields.mnemonic_field);
        operands.word_operation = (n > 0 && fields.mnemonic_field[n - 1] == 'B') ? 0 : WORD_OPERATION;
    }
}

// Prefixes are emitted and counted here in both passes. The opcode is emitted in pass 2 only, and
// its byte is counted by encode_instruction before the call.
void emit_prefixes_opcode() {
    CpuPrefixFlags cpu = row_cpu();
    if ((cpu & CPU_PFX_NOT_IN_COM) && program.memory_model == 0) report_error(MSG_NOT_IN_COM);
    struct Prefix {
        bool wanted;
        uint8_t byte;
    };
    // The array order is the order in the output: the size prefixes come first, and 0Fh has to
    // stand after them, directly before the opcode it extends.
    const Prefix prefixes[] = {
        {(cpu & CPU_PFX_ADSIZE) != 0, 0x67},
        {(cpu & CPU_PFX_OPSIZE) != 0, 0x66},
        {(cpu & CPU_PFX_LEAD_0F) != 0, 0x0F},
        {(cpu & CPU_FPU_BITS) != 0, 0xD9},
    };
    for (const Prefix& prefix : prefixes) {
        if (!prefix.wanted) continue;
        emit_byte(prefix.byte);
        count(1);
    }
    if (!final_pass()) return;
    EncodingFlags flags = encoding();
    uint8_t opcode = row_opcode();
    // Register numbers are held times 8, in their ModRM position. A segment register is added in
    // that form, as its opcodes are 8 apart: 06h with 18h gives 1Eh, PUSH DS. Other registers
    // belong in the low three bits, so 50h with 18h gives 53h, PUSH BX.
    if (flags & ENC_REG_IN_OPCODE) {
        if (operands.op1_type & CLASS_SEGMENT_REGISTERS) {
            opcode = static_cast<uint8_t>(opcode + operands.op1_reg);
        } else {
            uint16_t reg = (flags & ENC_REG_FROM_OP1) ? operands.op2_reg : operands.op1_reg;
            opcode = static_cast<uint8_t>(opcode + reg / 8);
        }
    }
    if (flags & ENC_ADD_SYMBOL_VALUE) opcode = static_cast<uint8_t>(opcode + (symbol_value() & 0xFF));
    // Both additions can apply to one row: a shift row with opcode D0h becomes D1h for a word
    // operand and D3h when the count is also in CL.
    if ((flags & ENC_W_BIT) && is_word_operation()) ++opcode;
    if ((flags & ENC_CL_ADD2) && (operands.op2_type & CLASS_CL)) opcode = static_cast<uint8_t>(opcode + 2);
    emit_byte(opcode);
}

void emit_address_word() {
    uint32_t value = op1_is_direct_address() ? operands.op1_value : operands.op2_value;
    emit_word(static_cast<uint16_t>(value));
}

void emit_modrm() {
    EncodingFlags flags = encoding();
    // A direct address has no base or index register: r/m 110 under mod 00 tells the processor
    // that a 16-bit address follows. The register field comes from the operand that is not the
    // address.
    if (any_operand_has(CLASS_MEM)) {
        uint16_t reg = op1_is_direct_address() ? operands.op2_reg : operands.op1_reg;
        emit_byte(static_cast<uint8_t>(reg + MODRM_DIRECT));
        emit_address_word();
        return;
    }
    // One operand's value supplies the mod and r/m bits and the other's register field is already
    // shifted, so a plain sum builds the byte. Adding 40h or 80h below relies on the mod bits
    // still being 0.
    uint8_t modrm = (flags & ENC_REG_FROM_OP1) ? static_cast<uint8_t>(operands.op2_value + operands.op1_reg)
                                               : static_cast<uint8_t>(operands.op1_value + operands.op2_reg);
    if (line.disp_type == CLASS_NONE) {
        emit_byte(modrm);
    } else if (displacement_is_byte()) {
        emit_byte(static_cast<uint8_t>(modrm + MOD_DISP8));
        emit_byte(static_cast<uint8_t>(line.disp_value));
    } else {
        emit_byte(static_cast<uint8_t>(modrm + MOD_DISP16));
        emit_word(static_cast<uint16_t>(line.disp_value));
    }
}

// The digit takes the place of the register that emit_modrm will read, already in its ModRM
// position. This overwrites op1_reg or op2_reg, so it must come after emit_prefixes_opcode, which
// may still need them.
void emit_modrm_digit() {
    uint16_t digit = encoding() & ENC_DIGIT;
    if (encoding() & ENC_REG_FROM_OP1) {
        operands.op1_reg = digit;
    } else {
        operands.op2_reg = digit;
    }
    emit_modrm();
}

void emit_rel8() {
    uint8_t opcode = row_opcode();
    // encode_instruction has already counted opcode and displacement, so the distance runs from
    // the end of the two-byte form. A jump at 0100h to 0110h gives 0110h - 0102h = 0Eh. The 16-bit
    // cast lets it wrap within the segment.
    int16_t distance = static_cast<int16_t>(operands.op1_value - pass.location_counter);
    bool conditional = is_conditional_jump(opcode);
    if (conditional && !line.short_keyword_seen && (program.cpu_mask & CPU_386_AND_UP)) {
        // The near form is 0Fh, opcode plus 10h and a word: four bytes, two more than counted so
        // far. The distance therefore shrinks by 2: 74h with 0Eh becomes 0F 84 0C 00.
        count(2);
        if (final_pass()) {
            buffered_opcode() = 0x0F;
            emit_byte(static_cast<uint8_t>(opcode + 0x10));
            emit_word(static_cast<uint16_t>(distance - 2));
        }
        return;
    }
    bool in_range = distance >= -128 && distance <= 127;
    // take_long_jump advances the slot number, so it must stay last in this condition: only
    // conditional jumps under OPT_JUMPS may use up a slot.
    if (conditional && (pass.option_flags & OPT_JUMPS) && take_long_jump(!in_range)) {
        count(3);
        if (final_pass()) {
            // Flipping the lowest bit inverts the condition, as 74h (JZ) to 75h (JNZ). The result
            // is five bytes, 75 03 E9 and a word, whose distance is taken afresh because count(3)
            // has moved the location counter to their end.
            buffered_opcode() = static_cast<uint8_t>(opcode ^ 1);
            emit_byte(SKIP_NEAR_JUMP);
            emit_byte(JUMP_NEAR);
            emit_word(static_cast<uint16_t>(operands.op1_value - pass.location_counter));
        }
        return;
    }
    if (in_range) {
        emit_byte(static_cast<uint8_t>(distance));
        return;
    }
    if (final_pass()) {
        report_error(MSG_JUMP_OUT_OF_RANGE);
        char digits[8];
        // The message tells how far the target lies past the limit: a distance of 200 gives 73,
        // and -130 gives 2.
        int beyond = distance > 127 ? distance - 127 : -128 - distance;
        format_decimal(static_cast<uint16_t>(beyond), digits);
        print_string(digits);
        print_string(TEXT_BYTES);
    }
    // A zero holds the place of the displacement, so the statement keeps the two bytes counted for
    // it.
    emit_byte(0);
}

void emit_rel16() {
    int16_t distance = static_cast<int16_t>(operands.op1_value - pass.location_counter);
    if (distance >= -127 && distance <= 127 && std::strcmp(fields.mnemonic_field, "JMP") == 0)
        report_diagnostic(MSG_USE_SHORT_JUMP);
    emit_word(static_cast<uint16_t>(distance));
}

void emit_imm8_operands() {
    if (operands.op1_type & CLASS_IMM) emit_imm8(operands.op1_value);
    if (operands.op2_type & CLASS_IMM) emit_imm8(operands.op2_value);
}

void emit_imm16_operands() {
    if (operands.op1_type & CLASS_IMM) emit_imm16(operands.op1_value);
    if (operands.op2_type & CLASS_IMM) emit_imm16(operands.op2_value);
}

void emit_imm32_operands() {
    if (operands.op1_type & CLASS_IMM) emit_imm32(operands.op1_value);
    if (operands.op2_type & CLASS_IMM) emit_imm32(operands.op2_value);
}

// The steps follow the processor's order: prefixes, opcode, ModRM, displacement, immediate. Each
// width is counted before its bytes are emitted, which the relative jumps depend on, since they
// measure from the end of the instruction.
void encode_instruction() {
    EncodingFlags flags = encoding();
    set_operand_size();
    count(1);
    emit_prefixes_opcode();

    uint8_t opcode = row_opcode();
    // AAM and AAD always carry a base byte. The row without an operand supplies 10 here, so plain
    // AAM becomes D4 0A.
    if ((opcode == OPCODE_AAD || opcode == OPCODE_AAM) && mnemonic_table.op1_mask[operands.current_form] == CLASS_NONE) {
        count(1);
        if (final_pass()) emit_byte(DEFAULT_BASE);
    }
    // The displacement and the direct address stand after a ModRM byte; a row
    // without one (XLAT [BX+SI+12H]) takes its memory operand as a form only.
    bool modrm = (flags & (ENC_MODRM_DIGIT | ENC_MODRM_REG)) != 0;
    // Only the widths are counted here; emit_modrm writes these bytes in pass 2, choosing by the
    // same tests.
    if (modrm && line.disp_type != CLASS_NONE) count(displacement_is_byte() ? 1 : 2);
    if (modrm && any_operand_has(CLASS_MEM)) count(2);
    if (flags & ENC_MODRM_DIGIT) {
        count(1);
        if (final_pass()) emit_modrm_digit();
    }
    if (flags & ENC_MODRM_REG) {
        count(1);
        if (final_pass()) emit_modrm();
    }
    if (flags & ENC_REL8) {
        count(1);
        // Called in both passes, unlike its neighbours: it may count further bytes for a longer
        // form, and pass 1 has to record that choice.
        emit_rel8();
    }
    if (flags & ENC_REL16) {
        count(2);
        if (final_pass()) emit_rel16();
    }
    if (flags & ENC_IMM8) {
        count(1);
        if (final_pass()) emit_imm8_operands();
    }
    if (flags & ENC_IMM) {
        if (!is_word_operation()) {
            count(1);
            if (final_pass()) emit_imm8_operands();
        } else if (row_cpu() & CPU_PFX_OPSIZE) {
            count(4);
            emit_imm32_operands();
            return;
        } else {
            // Checked in both passes, with the error counted in each but printed in pass 1 only.
            // The immediate is then neither counted nor emitted.
            if (!immediates_fit_word()) {
                report_error(MSG_ILLEGAL_SIZE, true);
                return;
            }
            if (operands.op1_type & CLASS_IMM) count(2);
            if (operands.op2_type & CLASS_IMM) count(2);
            if (final_pass()) emit_imm16_operands();
        }
    }
    if (flags & ENC_MOFFS) {
        // PUSH imm16 takes its word here, from the absent operand 2: it must fit a word.
        bool immediate = !op1_is_direct_address() && ((operands.op1_type | operands.op2_type) & CLASS_IMM);
        if (immediate && !immediate_fits_word(operands.op2_value)) {
            report_error(MSG_ILLEGAL_SIZE, true);
            return;
        }
        count(2);
        if (final_pass()) emit_address_word();
    }
}

// "ES:[BX]" emits 26h and leaves "[BX]" in place. Only capital letters match, and text without an
// override returns unchanged. The tests run left to right, so a text shorter than three characters
// is not read past its terminator.
void take_segment_override(char* text) {
    if (text[0] == 0 || text[1] != 'S' || text[2] != ':') return;
    uint8_t prefix = 0;
    switch (text[0]) {
        case 'C': prefix = 0x2E; break;
        case 'D': prefix = 0x3E; break;
        case 'E': prefix = 0x26; break;
        case 'S': prefix = 0x36; break;
        case 'F': prefix = 0x64; break;
        case 'G': prefix = 0x65; break;
        default:
            if (pass.current_pass == 2) report_error(MSG_OVERRIDE_LENGTH);
            return;
    }
    // FS and GS exist from the 386 on. Under an older processor setting the text keeps its
    // override and nothing is counted, with the error raised in pass 2.
    if (prefix >= 0x64 && !(program.cpu_mask & 0xF0)) {
        if (pass.current_pass == 2) report_error(MSG_NEEDS_386);
        return;
    }
    ++pass.location_counter;
    if (pass.current_pass == 2) emit_byte(prefix);
    // The ranges overlap, which memmove allows; the extra 1 moves the terminator too.
    std::memmove(text, text + 3, std::strlen(text + 3) + 1);
}

// -1 arrives as FFFFFFFFh and is emitted as FFh, while 300 becomes 0. A byte is appended either
// way, so the length does not depend on the error.
void emit_imm8(uint32_t value) {
    if (!immediate_fits_byte(value)) {
        value = 0;
        if (final_pass()) report_error(MSG_DATA_TOO_LONG);
    }
    emit_byte(static_cast<uint8_t>(value));
}

// Bytes beyond the buffer are dropped, yet statement_length keeps growing, so it can exceed the
// number of bytes stored.
void emit_byte(uint8_t byte) {
    if (line.statement_length < STATEMENT_BUFFER_SIZE) statement_buffer[line.statement_length] = byte;
    ++line.statement_length;
}

void emit_word(uint16_t word) {
    emit_byte(static_cast<uint8_t>(word));
    emit_byte(static_cast<uint8_t>(word >> 8));
}

}  // namespace qvasm16
