// decoder.cpp: decoding one instruction into a DecodedInstruction.
//
// Entry point: decode_instruction. Stages: the prefix scan, the opcode-map
// lookup (opcode_lookup.cpp), the ModRM operand with SIB and displacement
// (decode_modrm), the other operands in row order (immediates, branch
// displacements, offsets, far pointers, fixed registers), the 3DNow! suffix.
// A stage that would read past the end of the buffer, or finds no
// instruction, makes the whole instruction one data byte.
#include "decoder.h"

#include <cstddef>

#include "state.h"

namespace {

constexpr int MAX_PREFIX_BYTES = 14;

// The end of the buffer being decoded: no byte at or behind it is read.
const uint8_t* input_end;

// True when the n bytes at p lie inside the buffer.
inline bool have_bytes(const uint8_t* p, ptrdiff_t n) { return input_end - p >= n; }

bool is_rm_form(uint8_t form) {
    return form == FORM_E || form == FORM_M || form == FORM_R || form == FORM_W || form == FORM_U ||
           form == FORM_Q || form == FORM_N;
}

bool is_reg_form(uint8_t form) {
    return form == FORM_G || form == FORM_SW || form == FORM_C || form == FORM_D || form == FORM_V ||
           form == FORM_P;
}

RegisterClass form_class(uint8_t form) {
    switch (form) {
        case FORM_W:
        case FORM_U:
        case FORM_V: return CLASS_XMM;
        case FORM_Q:
        case FORM_N:
        case FORM_P: return CLASS_MMX;
        case FORM_SW: return CLASS_SEGMENT;
        case FORM_C: return CLASS_CONTROL;
        case FORM_D: return CLASS_DEBUG;
        default: return CLASS_GENERAL;
    }
}

// The register kind of a ModRM field, -1 when the field names no register.
int32_t register_kind(RegisterClass register_class, uint8_t size_code, int n) {
    if (register_class == CLASS_GENERAL) return general_register_kind(size_code, n);
    if (register_class == CLASS_SEGMENT && n > 5) return KIND_NONE;
    return special_register_kind(register_class, n);
}

// Displacement bytes of each memory kind.
int displacement_length(int32_t kind) {
    if (kind == KIND_MEM16_DISP16 || kind == KIND_MEM32_DISP32 || kind == KIND_SIB_NO_BASE)
        return kind == KIND_MEM16_DISP16 ? 2 : 4;
    if ((kind >= 8 && kind <= 15) || (kind >= 32 && kind <= 39)) return 1;
    if (kind >= 16 && kind <= 23) return 2;
    if (kind >= 40 && kind <= 47) return 4;
    return 0;
}

// ModRM stage: the r/m operand (with SIB and displacement) into rm_slot and,
// when reg_slot is given, the reg operand. Returns the position behind the
// ModRM byte, SIB and displacement, or nullptr when the bytes are no
// instruction or run past the buffer.
const uint8_t* decode_modrm(const uint8_t* p, DecodedOperand* rm_slot, uint8_t rm_size,
                            RegisterClass rm_class, DecodedOperand* reg_slot, uint8_t reg_size,
                            RegisterClass reg_class) {
    if (!have_bytes(p, 1)) return nullptr;
    uint8_t modrm = *p++;
    int mod = modrm >> 6, reg = (modrm >> 3) & 7, rm = modrm & 7;
    if (rm_size == SIZE_RV_MW) rm_size = mod == 3 ? SIZE_V : SIZE_WORD;
    if (mod == 3) {
        rm_slot->kind = register_kind(rm_class, rm_size, rm);
        if (rm_slot->kind == KIND_NONE) return nullptr;
    } else if (address_size == 16) {
        rm_slot->kind = rm + 8 * mod;
    } else {
        rm_slot->kind = KIND_MEM32 + rm + 8 * mod;
        if (rm == 4) {
            if (!have_bytes(p, 1)) return nullptr;
            uint8_t sib = *p++;
            rm_slot->scale = sib >> 6;
            rm_slot->index = (sib >> 3) & 7;
            rm_slot->base = sib & 7;
            if (mod == 0 && rm_slot->base == 5)
                rm_slot->kind = rm_slot->index == 4 ? KIND_MEM32_DISP32 : KIND_SIB_NO_BASE;
        }
    }
    if (mod != 3) {
        int length = displacement_length(rm_slot->kind);
        if (!have_bytes(p, length)) return nullptr;
        rm_slot->bytes = p;
        p += length;
    }
    rm_slot->size = resolve_operand_size(rm_size);
    if (reg_slot) {
        reg_slot->kind = register_kind(reg_class, reg_size, reg);
        if (reg_slot->kind == KIND_NONE) return nullptr;
        reg_slot->size = resolve_operand_size(reg_size);
    }
    return p;
}

// Immediate stage: one, two or four bytes by the size code.
const uint8_t* decode_immediate(const uint8_t* p, DecodedOperand* slot, uint8_t size_code) {
    int length;
    switch (size_code) {
        case SIZE_BYTE:
        case SIZE_SIGNED_BYTE: length = 1; break;
        case SIZE_WORD: length = 2; break;
        case SIZE_DWORD: length = 4; break;
        case SIZE_Z: length = operand_size == 32 ? 4 : 2; break;
        default: return nullptr;  // no immediate has another size in the maps
    }
    if (!have_bytes(p, length)) return nullptr;
    slot->kind = length == 1 ? KIND_IMM8 : length == 2 ? KIND_IMM16 : KIND_IMM32;
    slot->size = resolve_operand_size(size_code);
    slot->bytes = p;
    return p + length;
}

const uint8_t* decode_memory_offset(const uint8_t* p, DecodedOperand* slot, uint8_t size_code) {
    int length = address_size == 32 ? 4 : 2;
    if (!have_bytes(p, length)) return nullptr;
    slot->kind = length == 4 ? KIND_MOFFS32 : KIND_MOFFS16;
    slot->size = resolve_operand_size(size_code);
    slot->bytes = p;
    return p + length;
}

const uint8_t* decode_far_pointer(const uint8_t* p, DecodedOperand* slot) {
    int length = operand_size == 32 ? 6 : 4;
    if (!have_bytes(p, length)) return nullptr;
    slot->kind = length == 6 ? KIND_FAR32 : KIND_FAR16;
    slot->size = length == 6 ? SIZE_DWORD : SIZE_WORD;
    slot->bytes = p;
    return p + length;
}

// The register of the opcode's low three bits (forms 14..21 and 38..45).
int32_t opcode_register_kind(uint8_t form) {
    if (form >= FORM_R8_OPCODE && form < FORM_R8_OPCODE + 8) return KIND_REG8 + (form - FORM_R8_OPCODE);
    if (form >= FORM_REG_OPCODE && form < FORM_REG_OPCODE + 8)
        return (operand_size == 32 ? KIND_REG32 : KIND_REG16) + (form - FORM_REG_OPCODE);
    return KIND_NONE;
}

// A register that the form names itself: AL..BH, the operand-size registers,
// DX, a segment register or ST(i).
int32_t fixed_register_kind(uint8_t form) {
    if (form >= FORM_AL && form < FORM_AL + 8) return KIND_REG8 + (form - FORM_AL);
    if (form >= FORM_EAX_LOW && form < FORM_EAX_LOW + 8)
        return (operand_size == 32 ? KIND_REG32 : KIND_REG16) + (form - FORM_EAX_LOW);
    if (form >= FORM_EAX && form < FORM_EAX + 8)
        return (operand_size == 32 ? KIND_REG32 : KIND_REG16) + (form - FORM_EAX);
    if (form == FORM_DX) return KIND_REG16 + 2;
    if (form >= FORM_ES && form < FORM_ES + 6) return KIND_SEGMENT + (form - FORM_ES);
    if (form >= FORM_ST0 && form < FORM_ST0 + 8) return KIND_ST + (form - FORM_ST0);
    return KIND_NONE;
}

// Operand stage: the row's operands, the ModRM operand first (its bytes come
// first), then the others in row order. Returns nullptr when the bytes are no
// instruction or run past the buffer.
const uint8_t* decode_operands(const uint8_t* p, DecodedInstruction* insn, const OpcodeEntry* row) {
    int rm_index = -1, reg_index = -1;
    for (int i = 0; i < 3 && row->operands[i].form != FORM_NONE; i++) {
        if (is_rm_form(row->operands[i].form))
            rm_index = i;
        else if (is_reg_form(row->operands[i].form))
            reg_index = i;
    }
    if (rm_index >= 0) {
        const OperandSpec& rm = row->operands[rm_index];
        if (!have_bytes(p, 1)) return nullptr;
        int mod = *p >> 6;
        if (rm.form == FORM_M && mod == 3) return nullptr;
        if ((rm.form == FORM_U || rm.form == FORM_N) && mod != 3) return nullptr;
        // E without a register of its size (memory of BOUND, LEA, LES, far
        // CALL/JMP ...) is no instruction with a register operand.
        if (rm.form == FORM_E && mod == 3 && (rm.size == SIZE_NONE || rm.size == SIZE_FAR)) return nullptr;
        DecodedOperand* reg_slot = nullptr;
        uint8_t reg_size = 0;
        RegisterClass reg_class = CLASS_GENERAL;
        if (reg_index >= 0) {
            reg_slot = &insn->operands[reg_index];
            reg_size = row->operands[reg_index].size;
            reg_class = form_class(row->operands[reg_index].form);
        }
        p = decode_modrm(p, &insn->operands[rm_index], rm.size, form_class(rm.form), reg_slot, reg_size,
                         reg_class);
        if (!p) return nullptr;
        if ((rm.form == FORM_E || rm.form == FORM_M) && (reg_index < 0 || (row->flags & SOURCE_SIZE_WORD)))
            size_qualifier_pending = 1;
    } else if (reg_index >= 0) {
        return nullptr;  // a reg operand always comes with an r/m operand
    }

    for (int i = 0; i < 3 && row->operands[i].form != FORM_NONE; i++) {
        if (i == rm_index || i == reg_index) continue;
        const OperandSpec& spec = row->operands[i];
        DecodedOperand* slot = &insn->operands[i];
        switch (spec.form) {
            case FORM_A: p = decode_far_pointer(p, slot); break;
            case FORM_I: p = decode_immediate(p, slot, spec.size); break;
            case FORM_J:
                p = decode_immediate(p, slot, spec.size);
                if (p) {
                    slot->size = slot->kind == KIND_IMM8    ? SIZE_REL8
                                 : slot->kind == KIND_IMM16 ? SIZE_REL16
                                                            : SIZE_REL32;
                    slot->kind = KIND_BRANCH;
                }
                break;
            case FORM_O: p = decode_memory_offset(p, slot, spec.size); break;
            case FORM_X:
                // Shown only when a segment prefix names its segment.
                slot->kind = insn->segment_override ? KIND_STRING_OVERRIDE : KIND_NONE;
                break;
            case FORM_ONE:
            case FORM_THREE:
                slot->kind = KIND_CONSTANT;
                slot->value = spec.form == FORM_ONE ? 1 : 3;
                break;
            default:
                slot->kind = opcode_register_kind(spec.form);
                if (slot->kind == KIND_NONE) slot->kind = fixed_register_kind(spec.form);
                if (slot->kind == KIND_NONE) return nullptr;
                slot->size = spec.form >= FORM_AL && spec.form < FORM_AL + 8
                                 ? uint8_t(SIZE_BYTE)
                                 : resolve_operand_size(spec.size);
                break;
        }
        if (!p) return nullptr;
    }
    return p;
}

}  // namespace

int32_t general_register_kind(uint8_t size_code, int n) {
    switch (size_code) {
        case SIZE_BYTE: return KIND_REG8 + n;
        case SIZE_WORD: return KIND_REG16 + n;
        case SIZE_V:
        case SIZE_Y: return (operand_size == 32 ? KIND_REG32 : KIND_REG16) + n;
        case SIZE_DWORD:
        case SIZE_DWORD_REG:
        case SIZE_DWORD_CRDR: return KIND_REG32 + n;
        default: return KIND_NONE;
    }
}

int32_t special_register_kind(RegisterClass register_class, int n) {
    switch (register_class) {
        case CLASS_MMX: return KIND_MMX + n;
        case CLASS_CONTROL: return KIND_CONTROL + n;
        case CLASS_DEBUG: return KIND_DEBUG + n;
        case CLASS_SEGMENT: return KIND_SEGMENT + n;
        case CLASS_XMM: return KIND_XMM + n;
        default: return KIND_NONE;
    }
}

uint8_t resolve_operand_size(uint8_t size_code) {
    switch (size_code) {
        case SIZE_Z:
        case SIZE_V:
        case SIZE_Y: return operand_size == 32 ? SIZE_DWORD : SIZE_WORD;
        case SIZE_FAR: return operand_size == 32 ? SIZE_DWORD_FAR : SIZE_WORD_FAR;
        default: return size_code;
    }
}

void clear_decoded_instruction(DecodedInstruction* insn) {
    insn->mnemonic = 0;
    insn->segment_override = 0;
    for (DecodedOperand& slot : insn->operands) slot = DecodedOperand{0, KIND_NONE, nullptr, 0, 0, 0, 0};
    prefix_opsize = prefix_adsize = prefix_lock = prefix_rep = prefix_repne = false;
    decode_invalid = false;
    size_suffix = false;
    size_qualifier_pending = 0;
}

namespace {

// Records one prefix byte; false when the byte is no prefix.
bool record_prefix(uint8_t b, DecodedInstruction* insn) {
    switch (b) {
        case 0x26: insn->segment_override = KIND_SEGMENT + 0; return true;
        case 0x2E: insn->segment_override = KIND_SEGMENT + 1; return true;
        case 0x36: insn->segment_override = KIND_SEGMENT + 2; return true;
        case 0x3E: insn->segment_override = KIND_SEGMENT + 3; return true;
        case 0x64: insn->segment_override = KIND_SEGMENT + 4; return true;
        case 0x65: insn->segment_override = KIND_SEGMENT + 5; return true;
        case 0x66: prefix_opsize = true; return true;
        case 0x67: prefix_adsize = true; return true;
        case 0xF0: prefix_lock = true; return true;
        case 0xF3: prefix_rep = true; return true;
        case 0xF2: prefix_repne = true; return true;
        default: return false;
    }
}

// Prefix stage: returns the position of the first byte that is no prefix, or
// nullptr at the fifteenth prefix byte or at the end of the buffer.
const uint8_t* scan_prefixes(const uint8_t* p, DecodedInstruction* insn) {
    for (int count = 0; have_bytes(p, 1); count++, p++) {
        if (!record_prefix(*p, insn)) return p;
        if (count == MAX_PREFIX_BYTES) return nullptr;  // an instruction has at most 14 prefix bytes
    }
    return nullptr;
}

// All stages behind the prefixes; returns the position behind the
// instruction, or nullptr when the bytes are no instruction or run past the
// buffer.
const uint8_t* decode_stages(const uint8_t* p, DecodedInstruction* insn) {
    p = scan_prefixes(p, insn);
    if (!p) return nullptr;
    const uint8_t* last_opcode_byte = nullptr;
    const OpcodeEntry* row = lookup_opcode_entry(p, input_end, &last_opcode_byte);
    if (!row || row->mnemonic == M_INVALID) return nullptr;
    p = last_opcode_byte + 1;
    insn->mnemonic = row->mnemonic;
    size_suffix = (row->flags & SIZE_LETTER) != 0;
    // A 66h or 67h that no prefixed map took changes the size.
    if (prefix_opsize) operand_size = operand_size == 32 ? 16 : 32;
    if (prefix_adsize) address_size = address_size == 32 ? 16 : 32;
    p = decode_operands(p, insn, row);
    if (!p) return nullptr;
    if (size_suffix) insn->operands[0].size = operand_size == 32 ? SIZE_DWORD : SIZE_WORD;
    if (row->flags & TAKES_OPERAND_SIZE) prefix_opsize = false;
    if (row->flags & TAKES_ADDRESS_SIZE) prefix_adsize = false;
    if (insn->mnemonic == M_3DNOW) {
        // The suffix byte behind the operands names the instruction.
        if (!have_bytes(p, 1)) return nullptr;
        insn->mnemonic = map_3dnow_suffix(*p++);
        if (insn->mnemonic == M_NONE) return nullptr;
    }
    return p;
}

}  // namespace

const uint8_t* decode_instruction(const uint8_t* start, const uint8_t* end, DecodedInstruction* insn) {
    clear_decoded_instruction(insn);
    input_end = end;
    const uint8_t* next;
    if (end - start >= 2 && start[0] == 0xF3 && start[1] == 0x90) {
        insn->mnemonic = M_PAUSE;
        next = start + 2;
    } else {
        next = decode_stages(start, insn);
    }
    if (!next) {
        // No instruction (or one cut off by the end of the buffer): the first
        // byte is listed as data, and decoding goes on behind it.
        clear_decoded_instruction(insn);
        decode_invalid = true;
        insn->mnemonic = M_DB;
        insn->operands[0].kind = KIND_IMM8;
        insn->operands[0].size = SIZE_NONE;
        insn->operands[0].bytes = start;
        next = start + 1;
    }
    current_offset += uint32_t(next - start);
    return next;
}
