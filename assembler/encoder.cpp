// encoder.cpp: the instruction encoder.
//
// encode_instruction() encodes the mnemonic_table row at current_form with the
// operands of the statement (op1_*, op2_*) and the memory-operand results
// (disp_*, rm_code, mem_reg_count, sib_scale). The pieces, in order:
//   [9Bh] [67h] [66h] [0Fh] [DBh|D9h] opcode [0Ah] [ModRM [SIB] [disp]]
//   [rel8|rel16|rel32] [imm8] [imm] [moffs]
// Every piece goes into an InstructionBytes record in both passes; the
// location counter then advances by its length, and only the final pass
// hands the bytes to the code buffer (commit_instruction). So pass 1 sizes a
// statement by the very walk that the final pass emits.
//
// Under .JUMPS below the 386 a short conditional jump may become the opposite
// condition over a near jump; pass 1 makes that choice for both passes.
//
// Segment-override prefixes are emitted by apply_segment_override while the
// operands are evaluated, before this file runs. A row with the 9Bh lead
// byte (FSTCWW, FSAVE ...) has its 9Bh moved in front of them: the 9Bh is an
// instruction of its own (FWAIT), and the prefixes belong to the x87
// instruction after it.
//
// The instruction-like directives ENTER, JMPF/CALLF and LOADALL, which
// dispatch_directive calls, are built here too.
#include "encoder.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "code_buffer.h"
#include "errors.h"
#include "messages.h"
#include "mnemonic_table.h"
#include "platform.h"
#include "state.h"
#include "symbols.h"

namespace {

// Pass 1's choice for a conditional jump under .JUMPS below the 386, which
// the final pass takes over so that the jump has one size in both passes.
struct JumpFormRecord {
    uint32_t line;   // its line number in its source file
    bool long_form;  // the opposite condition over a near jump
};

// The state of the encoder that no other module reads, reset by reset_encoder_state.
struct EncoderState {
    bool word_operation = false;             // the statement being encoded works on 16/32-bit data
    std::vector<JumpFormRecord> jump_forms;  // by jump number, written in pass 1
    uint32_t jump_number = 0;                // number of the current such jump in its pass
    uint8_t jump_pass = 0;                   // the pass jump_number counts in; 0 before any
};
EncoderState encoder_state;

}  // namespace

void reset_encoder_state() { encoder_state = EncoderState{}; }

namespace {

constexpr uint32_t REGISTER_CLASSES = CLASS_REG8 | CLASS_REG16;
constexpr uint16_t CPU_386_OR_LATER = 0xF0;  // cpu_mask bits 386, 386P, 486, 586

// ---- operand shapes ----

bool is_register32(uint32_t type) { return (type & (CLASS_REG16 | CLASS_32)) == (CLASS_REG16 | CLASS_32); }
bool is_memory16(uint32_t type) { return (type & (CLASS_RM | REGISTER_CLASSES | CLASS_32)) == CLASS_RM; }
bool is_memory32(uint32_t type) {
    return (type & (CLASS_RM | REGISTER_CLASSES | CLASS_32)) == (CLASS_RM | CLASS_32);
}
// A label or direct address without registers (NEAR, FAR and the PROC marks
// of a symbol may come with it).
bool is_direct_address(uint32_t type) { return (type & CLASS_MEM) && !(type & CLASS_RM); }
bool is_immediate(uint32_t type) { return (type & CLASS_IMM) != 0; }
bool has_bits_above_15(int64_t value) { return (value & ~int64_t{0xFFFF}) != 0; }
bool no_operands() { return run_state.op1_type == CLASS_NONE && run_state.op2_type == CLASS_NONE; }

const MnemonicForm* current_row() { return &mnemonic_table[pass_state.current_form]; }

bool row_named(const MnemonicForm* row, const char* name) { return std::strcmp(row->name, name) == 0; }

// The address of a direct-address operand: operand 1's when it is one.
int64_t direct_address_value() {
    return is_direct_address(run_state.op1_type) ? run_state.op1_value : run_state.op2_value;
}

// Either operand is a direct address beyond 64 KB.
bool wide_direct_address() {
    return (is_direct_address(run_state.op1_type) && has_bits_above_15(run_state.op1_value)) ||
           (is_direct_address(run_state.op2_type) && has_bits_above_15(run_state.op2_value));
}

// An immediate operand whose value needs more than 16 bits.
bool wide_immediate(uint32_t type, int64_t value) {
    return is_immediate(type) && (value < -0x8000 || value > 0xFFFF);
}

// Prefix rows and ICEBP have no operand size: a 66h there would change the
// instruction that follows.
bool row_without_operand_size(const MnemonicForm* row) {
    size_t length = std::strlen(row->name);
    return (length > 0 && row->name[length - 1] == ':') || row_named(row, "ICEBP");
}

// In 32-bit code, the rows without operands that name a word form.
bool word_form_without_operands(const MnemonicForm* row) {
    static const char* const names[] = {"STOSW", "LODSW", "INSW",  "OUTSW", "CBW",   "CWD",  "MOVSW",
                                        "CMPSW", "SCASW", "PUSHA", "POPA",  "PUSHF", "POPF", "LEAVE"};
    for (const char* name : names)
        if (row_named(row, name)) return true;
    return false;
}

// The 8-bit immediate of an operand; a byte cannot take an external's address.
void put_operand_imm8(InstructionBytes* ins, int64_t value, ValueRef ref) {
    refuse_external_byte(ref);
    put_imm8(ins, value);
}

// ---- prefixes, lead bytes and the opcode ----

void emit_operand_size_prefixes(InstructionBytes* ins, const MnemonicForm* row) {
    uint32_t cpu = row->cpu_flags;
    bool segment_and_ax = ((run_state.op1_type & CLASS_SREG) && run_state.op2_type == 0x1A) ||
                          ((run_state.op2_type & CLASS_SREG) && run_state.op1_type == 0x1A);
    bool system_register = ((run_state.op1_type | run_state.op2_type) & (CLASS_CR | CLASS_DR)) != 0;
    if (segment_and_ax || system_register) return;

    if (!pass_switches.pmode) {
        if (is_memory32(run_state.op1_type) || is_memory32(run_state.op2_type) || wide_direct_address())
            put_byte(ins, 0x67);
        if (cpu & CPU_PFX_NO_OPSIZE) return;
        bool operand_size = is_register32(run_state.op1_type) || is_register32(run_state.op2_type) ||
                            wide_immediate(run_state.op1_type, run_state.op1_value) ||
                            wide_immediate(run_state.op2_type, run_state.op2_value) ||
                            (cpu & CPU_PFX_OPSIZE) ||
                            (no_operands() && (cpu & CPU_386_OR_LATER) && !row_without_operand_size(row));
        if (operand_size) put_byte(ins, 0x66);
        return;
    }

    if (is_memory16(run_state.op1_type) || is_memory16(run_state.op2_type)) put_byte(ins, 0x67);
    bool native_size = is_register32(run_state.op1_type) || is_register32(run_state.op2_type) ||
                       (is_immediate(run_state.op2_type) && run_state.op2_value > 0xFFFF) ||
                       (cpu & CPU_PFX_OPSIZE) || (run_state.op1_type & (CLASS_CS | CLASS_SREG));
    if (native_size) return;
    if (no_operands()) {
        if (word_form_without_operands(row)) put_byte(ins, 0x66);
        return;
    }
    if (is_word_operation() && !row_named(row, "AAD") && !(cpu & CPU_PFX_NO_OPSIZE)) put_byte(ins, 0x66);
}

void emit_prefixes_and_opcode(InstructionBytes* ins, const MnemonicForm* row) {
    uint32_t cpu = row->cpu_flags;
    uint32_t encoding = row->encoding;
    if ((cpu & CPU_PFX_NOT_IN_COM) && object_state.memory_model == MODEL_TINY) report_error(ERR_NOT_IN_COM);

    // The 9Bh lead byte comes first (commit_instruction puts it before the
    // segment overrides too); no row has both the 0Fh and the 9Bh lead byte.
    if (cpu & CPU_PFX_LEAD_9B) put_byte(ins, 0x9B);
    emit_operand_size_prefixes(ins, row);
    if (cpu & CPU_PFX_LEAD_0F) put_byte(ins, 0x0F);
    if (cpu & CPU_PFX_LEAD_DB)
        put_byte(ins, 0xDB);
    else if (cpu & CPU_COPROCESSOR_BITS)
        put_byte(ins, 0xD9);

    uint32_t opcode = row->opcode;
    if (encoding & ENC_REG_IN_OPCODE) {
        if (run_state.op1_type & (CLASS_CS | CLASS_SREG))
            opcode += static_cast<uint32_t>(run_state.op1_reg);  // PUSH ES 06h, POP DS 1Fh, PUSH FS 0Fh A0h
        else if (encoding & ENC_REG_FROM_OP1)
            opcode += static_cast<uint32_t>(run_state.op2_reg) / 8;  // XCHG AX,SI 96h
        else
            opcode += static_cast<uint32_t>(run_state.op1_reg) / 8;  // PUSH CX 51h
    }
    uint32_t symbol = symbol_state.found_symbol & 0xFFFF;
    if ((encoding & ENC_ADD_SYMBOL_VALUE) && symbol_state.symbol_table && symbol < SYMBOL_TABLE_SIZE)
        opcode += static_cast<uint8_t>(symbol_state.symbol_table[symbol].value);
    if ((encoding & ENC_W_BIT) && encoder_state.word_operation) opcode += 1;
    if ((encoding & ENC_CL_ADD2) && (run_state.op2_type & CLASS_CL)) opcode += 2;
    ins->opcode_at = ins->length;
    put_byte(ins, static_cast<uint8_t>(opcode));

    if (pass_switches.popad_workaround && row_named(row, "POPAD")) put_byte(ins, 0x90);
}

// ---- ModRM, SIB, displacement, direct address ----

// The direct address: a word in 16-bit code (a dword beyond 64 KB), a dword
// in 32-bit code.
void emit_direct_address(InstructionBytes* ins) {
    int64_t address = direct_address_value();
    ValueRef ref = is_direct_address(run_state.op1_type) ? run_state.op1_ref : run_state.op2_ref;
    if (!pass_switches.pmode && !has_bits_above_15(address)) {
        note_field_fixup(ins, FIELD_OFFSET16, ref);
        put_word(ins, static_cast<uint16_t>(address));
    } else {
        note_field_fixup(ins, FIELD_OFFSET32, ref);
        put_dword(ins, static_cast<uint32_t>(address));
    }
}

// The word displacement of 16-bit addressing. One that needs more than 16
// bits (a label above 64 KB in 32-bit code) has no encoding: 17h, with the
// word in its place so that the size stays that of pass 1.
void put_displacement_word(InstructionBytes* ins) {
    if (run_state.disp_value < -0x8000 || run_state.disp_value > 0xFFFF)
        report_error(PASS_SEL_FINAL | ERR_ILLEGAL_SIZE);
    put_word(ins, static_cast<uint16_t>(run_state.disp_value));
}

void emit_modrm_sib_disp(InstructionBytes* ins, const MnemonicForm* row) {
    if (is_direct_address(run_state.op1_type) || is_direct_address(run_state.op2_type)) {
        // mod 00 with r/m 110 (16-bit addressing) or r/m 101 (32-bit
        // addressing, also for an address beyond 64 KB in 16-bit code).
        int64_t reg = is_direct_address(run_state.op1_type) ? run_state.op2_reg : run_state.op1_reg;
        bool address32 = pass_switches.pmode || has_bits_above_15(direct_address_value());
        put_byte(ins, static_cast<uint8_t>(reg + (address32 ? 0x05 : 0x06)));
        emit_direct_address(ins);
        return;
    }

    // ModRM = mod/reg/rm: the r/m operand's value is C0h + n for a register,
    // the r/m code (mod 00) for a memory operand.
    int64_t modrm = (row->encoding & ENC_REG_FROM_OP1) ? run_state.op2_value + run_state.op1_reg
                                                       : run_state.op1_value + run_state.op2_reg;
    if (row->cpu_flags & CPU_PFX_MODRM_OR1) modrm |= 1;
    int modrm_at = ins->length;
    put_byte(ins, static_cast<uint8_t>(modrm));

    // SIB = scale/index/base, for 32-bit memory operands only.
    bool index_without_base = false;
    uint8_t first = static_cast<uint8_t>(line_state.rm_code >> 8) & 7;
    uint8_t second = static_cast<uint8_t>(line_state.rm_code) & 7;
    if (line_state.rm_code == 0x24) {
        put_byte(ins, 0x24);  // [ESP]: base ESP, no index
    } else if (line_state.mem_reg_count == 1) {
        if (line_state.sib_scale == 0) {
            ins->bytes[modrm_at] = static_cast<uint8_t>((ins->bytes[modrm_at] & ~7) | second);
        } else {
            put_byte(ins, static_cast<uint8_t>(line_state.sib_scale << 6 | second << 3 | 5));
            index_without_base = true;
            if (run_state.disp_type == CLASS_NONE) run_state.disp_value = 0;
            run_state.disp_type = CLASS_MEM;  // always a dword displacement
        }
    } else if (line_state.mem_reg_count == 2) {
        put_byte(ins, static_cast<uint8_t>(line_state.sib_scale << 6 | second << 3 | first));
    }

    if (run_state.disp_type == CLASS_NONE) return;
    if (run_state.disp_value >= -128 && run_state.disp_value <= 127 && !(run_state.disp_type & CLASS_MEM)) {
        ins->bytes[modrm_at] = static_cast<uint8_t>(ins->bytes[modrm_at] + 0x40);  // mod 01
        refuse_external_byte(run_state.disp_ref);
        put_byte(ins, static_cast<uint8_t>(run_state.disp_value));
        return;
    }
    if (!index_without_base)
        ins->bytes[modrm_at] = static_cast<uint8_t>(ins->bytes[modrm_at] + 0x80);  // mod 10
    if (is_memory32(run_state.op1_type) || is_memory32(run_state.op2_type) || wide_direct_address()) {
        note_field_fixup(ins, FIELD_OFFSET32, run_state.disp_ref);
        put_dword(ins, static_cast<uint32_t>(run_state.disp_value));
    } else {
        note_field_fixup(ins, FIELD_OFFSET16, run_state.disp_ref);
        put_displacement_word(ins);
    }
}

// ---- relative displacements ----

bool fits_signed_byte(int64_t value) { return value >= -128 && value <= 127; }

// ---- long conditional jumps under .JUMPS below the 386 ----

// Pass 1 knows the target's final address: a label defined above the jump,
// "$" or a number. Any other target (a label further down, an expression
// with a label) takes the long form, whatever its distance turns out to be.
bool target_known_in_pass1() {
    const char* field = run_state.token_fields[2];
    if (std::strcmp(field, "$") == 0) return true;
    if (is_immediate(run_state.op1_type) && field[0] >= '0' && field[0] <= '9') return true;
    int slot = lookup_symbol_slot(field);
    if (slot < PREDEFINED_COUNT) return false;
    const SymbolEntry& symbol = symbol_state.symbol_table[slot];
    return !(symbol.attr & (ATTR_EXTERNAL | ATTR_EQU)) && (symbol.type & (CLASS_MEM | CLASS_NEAR));
}

// Whether a conditional jump takes the long form: pass 1 decides, by the
// distance when it knows the target, and records it by the jump's number in
// the pass; the final pass takes the recorded choice over.
bool takes_long_form(int32_t distance) {
    if (encoder_state.jump_pass != run_state.current_pass) {
        encoder_state.jump_pass = run_state.current_pass;
        encoder_state.jump_number = 0;
    }
    uint32_t number = encoder_state.jump_number++;
    uint32_t line = static_cast<uint32_t>(run_state.include_stack[pass_state.include_depth].line);
    if (run_state.current_pass != PASS_FINAL) {
        bool long_form = !fits_signed_byte(distance) || !target_known_in_pass1();
        if (encoder_state.jump_forms.size() <= number) encoder_state.jump_forms.resize(number + 1);
        encoder_state.jump_forms[number] = {line, long_form};
        return long_form;
    }
    if (number < encoder_state.jump_forms.size() && encoder_state.jump_forms[number].line == line)
        return encoder_state.jump_forms[number].long_form;
    return !fits_signed_byte(distance);  // the passes went apart: the distance decides
}

// 7xh rel8 becomes the opposite condition over a near jump:
// 7xh^1 03h E9h rel16, in 32-bit code 7xh^1 05h E9h rel32. `distance` is
// the short form's, from the end of its two bytes.
void emit_long_conditional_jump(InstructionBytes* ins, int32_t distance) {
    int near_size = pass_switches.pmode ? 4 : 2;
    ins->bytes[ins->opcode_at] ^= 1;
    put_byte(ins, static_cast<uint8_t>(1 + near_size));
    put_byte(ins, 0xE9);
    int32_t near_distance = distance - 1 - near_size;
    // To an external the field holds the addend; the linker adds the distance.
    note_field_fixup(ins, pass_switches.pmode ? FIELD_RELATIVE32 : FIELD_RELATIVE16, run_state.op1_ref);
    if (run_state.op1_ref.kind == REF_EXTERNAL) near_distance = static_cast<int32_t>(run_state.op1_value);
    if (pass_switches.pmode)
        put_dword(ins, static_cast<uint32_t>(near_distance));
    else
        put_word(ins, static_cast<uint16_t>(near_distance));
}

void emit_short_jump(InstructionBytes* ins, const MnemonicForm* row) {
    // Distance from the end of the two-byte form; 16-bit code counts with the
    // low 16 bits of the location counter.
    uint32_t after = *pass_switches.current_counter + static_cast<uint32_t>(ins->length) + 1;
    if (!pass_switches.pmode) after &= 0xFFFF;
    // The low 32 bits of the difference (taken unsigned: any target value).
    int32_t distance = static_cast<int32_t>(static_cast<uint32_t>(run_state.op1_value) - after);

    bool conditional = row->name[0] == 'J' && !row_named(row, "JCXZ") && !row_named(row, "JMPS");
    bool near_form =
        conditional && !line_state.short_jump_requested && (pass_switches.cpu_mask & CPU_386_OR_LATER);
    // To an external the field holds the addend; the linker adds the distance.
    bool external = run_state.op1_ref.kind == REF_EXTERNAL;
    if (near_form) {
        // 7xh rel8 becomes 0Fh 8xh rel16/rel32.
        uint8_t opcode = ins->bytes[ins->opcode_at];
        ins->bytes[ins->opcode_at] = 0x0F;
        put_byte(ins, static_cast<uint8_t>(opcode + 0x10));
        note_field_fixup(ins, pass_switches.pmode ? FIELD_RELATIVE32 : FIELD_RELATIVE16, run_state.op1_ref);
        if (external) distance = static_cast<int32_t>(run_state.op1_value) + (pass_switches.pmode ? 4 : 2);
        if (pass_switches.pmode)
            put_dword(ins, static_cast<uint32_t>(distance - 4));
        else
            put_word(ins, static_cast<uint16_t>(distance - 2));
        if (fits_signed_byte(distance) && !external)
            report_error(ERROR_DIAGNOSTIC | PASS_SEL_FINAL | ERR_USE_SHORT_JUMP);
        return;
    }
    // An external is reached by the long form only, in both passes.
    if (conditional && !line_state.short_jump_requested && pass_switches.jumps_enabled &&
        (external || takes_long_form(distance))) {
        emit_long_conditional_jump(ins, distance);
        return;
    }
    if (refuse_external_byte(run_state.op1_ref)) {
        put_byte(ins, 0);
        return;
    }
    if (!fits_signed_byte(distance) && run_state.current_pass == PASS_FINAL) {
        report_error(PASS_SEL_FINAL | ERR_JUMP_OUT_OF_RANGE);
        platform_console_print("%i byte(s)", distance < -128 ? -128 - distance : distance - 127);
    }
    put_byte(ins, static_cast<uint8_t>(distance));
}

void emit_near_jump(InstructionBytes* ins, const MnemonicForm* row) {
    uint32_t after =
        *pass_switches.current_counter + static_cast<uint32_t>(ins->length) + (pass_switches.pmode ? 4 : 2);
    int64_t distance;
    note_field_fixup(ins, pass_switches.pmode ? FIELD_RELATIVE32 : FIELD_RELATIVE16, run_state.op1_ref);
    if (run_state.op1_ref.kind == REF_EXTERNAL) {
        // The addend alone: the linker adds the distance to the external.
        if (pass_switches.pmode)
            put_dword(ins, static_cast<uint32_t>(run_state.op1_value));
        else
            put_word(ins, static_cast<uint16_t>(run_state.op1_value));
        return;
    }
    if (pass_switches.pmode) {
        distance = static_cast<int32_t>(static_cast<uint32_t>(run_state.op1_value) - after);
        put_dword(ins, static_cast<uint32_t>(distance));
    } else {
        distance =
            static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(run_state.op1_value) - after));
        put_word(ins, static_cast<uint16_t>(distance));
    }
    if (row_named(row, "JMP") && fits_signed_byte(distance))
        report_error(ERROR_DIAGNOSTIC | PASS_SEL_FINAL | ERR_USE_SHORT_JUMP);
}

// ---- immediates ----

// The immediate operands of an ENC_IMM row. False when the encoding ends
// here (after a dword immediate of a word operation, or error 17h).
bool emit_immediates(InstructionBytes* ins, const MnemonicForm* row) {
    if (!encoder_state.word_operation) {
        if (is_immediate(run_state.op1_type) && run_state.op2_type == CLASS_NONE) {  // PUSH imm
            if (!pass_switches.pmode && run_state.op1_value >= -0x8000 && run_state.op1_value <= 0xFFFF) {
                note_field_fixup(ins, FIELD_OFFSET16, run_state.op1_ref);
                put_word(ins, static_cast<uint16_t>(run_state.op1_value));
            } else {
                note_field_fixup(ins, FIELD_OFFSET32, run_state.op1_ref);
                put_dword(ins, static_cast<uint32_t>(run_state.op1_value));
            }
            return true;
        }
        if (run_state.op1_type & CLASS_IMM8) put_operand_imm8(ins, run_state.op1_value, run_state.op1_ref);
        if (run_state.op2_type & CLASS_IMM8) put_operand_imm8(ins, run_state.op2_value, run_state.op2_ref);
        return true;
    }
    int32_t low = static_cast<int32_t>(run_state.op2_value);
    if (is_register32(run_state.op1_type) || is_register32(run_state.op2_type) || low > 0xFFFF ||
        (row->cpu_flags & CPU_PFX_OPSIZE)) {
        if (is_immediate(run_state.op1_type)) {
            note_field_fixup(ins, FIELD_OFFSET32, run_state.op1_ref);
            put_dword(ins, static_cast<uint32_t>(run_state.op1_value));
        }
        if (is_immediate(run_state.op2_type)) {
            if (run_state.op2_type & CLASS_REAL4) {
                for (int i = 0; i < 4; i++) put_byte(ins, run_state.float_immediate[i]);
            } else {
                note_field_fixup(ins, FIELD_OFFSET32, run_state.op2_ref);
                put_dword(ins, static_cast<uint32_t>(run_state.op2_value));
            }
        }
        return false;
    }
    if (run_state.op2_value < -0x8000 || run_state.op2_value > 0xFFFF) {
        report_error(PASS_SEL_FINAL | ERR_ILLEGAL_SIZE);
        return false;
    }
    if (is_immediate(run_state.op1_type)) {
        note_field_fixup(ins, FIELD_OFFSET16, run_state.op1_ref);
        put_word(ins, static_cast<uint16_t>(run_state.op1_value));
    }
    if (is_immediate(run_state.op2_type)) {
        note_field_fixup(ins, FIELD_OFFSET16, run_state.op2_ref);
        put_word(ins, static_cast<uint16_t>(run_state.op2_value));
    }
    return true;
}

}  // namespace

// Reports 78h when an 8-bit immediate lies outside -128..255 (taken as a
// 16-bit number), and appends its low byte either way.
void put_imm8(InstructionBytes* ins, int64_t value) {
    if (static_cast<uint16_t>(value + 0x80) > 0x17F) report_error(PASS_SEL_FINAL | ERR_DATA_TOO_LONG);
    put_byte(ins, static_cast<uint8_t>(value));
}

// ---- building and committing ----

void put_byte(InstructionBytes* ins, uint8_t value) {
    if (ins->length >= INSTRUCTION_MAX_BYTES) {
        fail_internal("instruction longer than the encoder's buffer");
        return;
    }
    ins->bytes[ins->length++] = value;
}

void put_word(InstructionBytes* ins, uint16_t value) {
    put_byte(ins, static_cast<uint8_t>(value));
    put_byte(ins, static_cast<uint8_t>(value >> 8));
}

void put_dword(InstructionBytes* ins, uint32_t value) {
    put_word(ins, static_cast<uint16_t>(value));
    put_word(ins, static_cast<uint16_t>(value >> 16));
}

void note_field_fixup(InstructionBytes* ins, uint8_t field, ValueRef ref) {
    if (ref.kind == REF_NONE || run_state.current_pass != PASS_FINAL) return;
    if (ins->fixup_count >= INSTRUCTION_MAX_FIXUPS) {
        fail_internal("more relocatable fields than one instruction holds");
        return;
    }
    ins->fixups[ins->fixup_count++] = FieldFixup{ins->length, field, ref};
}

void commit_instruction(const InstructionBytes* ins, bool lead_wait) {
    *pass_switches.current_counter += static_cast<uint32_t>(ins->length);
    run_state.statement_size += static_cast<uint32_t>(ins->length);
    if (run_state.current_pass != PASS_FINAL || ins->length == 0) return;
    for (int i = 0; i < ins->length; i++) emit_byte(ins->bytes[i]);
    uint32_t length = static_cast<uint32_t>(ins->length);
    // The fields keep their places when a 9Bh moves in front of the prefixes.
    uint32_t address = *pass_switches.current_counter - length;
    for (int i = 0; i < ins->fixup_count; i++) {
        const FieldFixup& fixup = ins->fixups[i];
        add_field_fixup(address + static_cast<uint32_t>(fixup.at), fixup.field, fixup.ref);
    }
    if (pass_state.code_length < length) return;  // flushed on the way: the bytes are gone from the buffer
    uint32_t first = pass_state.code_length - length;
    if (ins->opcode_at >= 0) run_state.statement_opcode_at = first + static_cast<uint32_t>(ins->opcode_at);
    if (lead_wait && run_state.statement_code_start < first) {
        // Rotate the 9Bh in front of the override prefixes of this statement.
        uint8_t wait = run_state.code_buffer[first];
        std::memmove(run_state.code_buffer + run_state.statement_code_start + 1,
                     run_state.code_buffer + run_state.statement_code_start,
                     first - run_state.statement_code_start);
        run_state.code_buffer[run_state.statement_code_start] = wait;
    }
}

bool is_word_operation() {
    uint32_t type1 = run_state.op1_type;
    uint32_t type2 = run_state.op2_type;
    // A shift or rotate count in CL says nothing about the operation's size.
    if ((current_row()->encoding & ENC_CL_ADD2) && (type2 & CLASS_CL)) type2 = CLASS_NONE;
    uint32_t both = type1 | type2;
    if (both & (CLASS_AX | CLASS_REG16 | CLASS_CS | CLASS_SREG)) return true;
    if (both & (CLASS_AL | CLASS_REG8)) return false;
    size_t length = std::strlen(run_state.token_fields[1]);
    char last = length ? run_state.token_fields[1][length - 1] : 0;
    return last == 'W' || last == 'D';
}

void encode_instruction() {
    const MnemonicForm* row = current_row();
    uint32_t encoding = row->encoding;
    InstructionBytes ins{};

    encoder_state.word_operation = is_word_operation();
    emit_prefixes_and_opcode(&ins, row);
    bool lead_wait = (row->cpu_flags & CPU_PFX_LEAD_9B) != 0;

    if ((row->opcode == 0xD4 || row->opcode == 0xD5) && row->op1_mask == CLASS_NONE)
        put_byte(&ins, 0x0A);  // AAM, AAD
    if (encoding & ENC_MODRM_DIGIT) {
        int64_t digit = encoding & ENC_DIGIT;
        if (encoding & ENC_REG_FROM_OP1)
            run_state.op1_reg = digit;
        else
            run_state.op2_reg = digit;
        emit_modrm_sib_disp(&ins, row);
    }
    if (encoding & ENC_MODRM_REG) emit_modrm_sib_disp(&ins, row);
    if (encoding & ENC_REL8) emit_short_jump(&ins, row);
    if (encoding & ENC_REL16) emit_near_jump(&ins, row);
    if (encoding & ENC_IMM8) {
        if (run_state.op1_type & CLASS_IMM8) put_operand_imm8(&ins, run_state.op1_value, run_state.op1_ref);
        if (run_state.op2_type & CLASS_IMM8) put_operand_imm8(&ins, run_state.op2_value, run_state.op2_ref);
    }
    int before_immediates = ins.length;
    if ((encoding & ENC_IMM) && !emit_immediates(&ins, row)) {
        run_state.immediate_size = static_cast<uint8_t>(ins.length - before_immediates);
        commit_instruction(&ins, lead_wait);
        return;
    }
    run_state.immediate_size = static_cast<uint8_t>(ins.length - before_immediates);
    if (encoding & ENC_MOFFS) emit_direct_address(&ins);
    commit_instruction(&ins, lead_wait);
}

// ---- the instruction-like directives ----

void encode_enter() {
    InstructionBytes ins{};
    ins.opcode_at = 0;
    put_byte(&ins, 0xC8);
    put_word(&ins, static_cast<uint16_t>(run_state.op1_value));
    put_byte(&ins, static_cast<uint8_t>(run_state.op2_value));
    commit_instruction(&ins, false);
}

void encode_far_transfer(uint8_t opcode) {
    InstructionBytes ins{};
    ins.opcode_at = 0;
    put_byte(&ins, opcode);
    if (run_state.op1_type & CLASS_EXTERNAL) {
        // The direct form to an external: the linker fills offset and segment.
        note_field_fixup(&ins, pass_switches.pmode ? FIELD_POINTER48 : FIELD_POINTER32, run_state.op1_ref);
        if (pass_switches.pmode)
            put_dword(&ins, static_cast<uint32_t>(run_state.op1_value));
        else
            put_word(&ins, static_cast<uint16_t>(run_state.op1_value));
        put_word(&ins, 0);
        commit_instruction(&ins, false);
        return;
    }
    if (pass_switches.pmode) {
        put_dword(&ins, static_cast<uint32_t>(run_state.op1_value));
    } else {
        if (run_state.op1_value > 0xFFFF) report_error(PASS_SEL_FINAL | ERR_DATA_TOO_LONG);
        put_word(&ins, static_cast<uint16_t>(run_state.op1_value));
    }
    put_word(&ins, static_cast<uint16_t>(run_state.op2_value));
    commit_instruction(&ins, false);
}

void encode_loadall() {
    InstructionBytes ins{};
    ins.opcode_at = 1;
    uint16_t level = pass_switches.cpu_mask & 0xFC;
    if (level == 0x04 || level == 0x0C) {
        put_byte(&ins, 0x0F);
        put_byte(&ins, 0x05);
    } else if (level == 0x3C || level == 0x5C) {
        put_byte(&ins, 0x0F);
        put_byte(&ins, 0x07);
    } else {
        report_error(PASS_SEL_FINAL | ERR_LOADALL_LEVEL);
        return;
    }
    commit_instruction(&ins, false);
}
