// listing.cpp: the listing loop and the printer of instruction text and operands.
//
// Entry point: disassemble_buffer. Each line is "\n", the offset ("%08X "),
// the first 8 instruction bytes padded to 16 columns and a blank, then the
// mnemonic with its prefix words and size letter, a tab and the operands; the
// bytes of a longer instruction continue on a line of their own. Operands are
// printed by interpreting their template (operand_templates.cpp). All output
// goes through the buffered writer.
#include "listing.h"

#include "opcode_maps.h"
#include "state.h"
#include "writer.h"

namespace {

const char* const register32_names[8] = {"eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi"};
const char* const segment_names[6] = {"es", "cs", "ss", "ds", "fs", "gs"};
const int scale_factors[4] = {1, 2, 4, 8};

// Assembling the value byte by byte gives little-endian order on any host and allows operand bytes
// at unaligned positions in the buffer.
inline uint16_t read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t read32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// "%05Xh" above 9FFFh, else "%04Xh": a leading 0 keeps a number from starting
// with a letter.
void put_hex16_number(uint16_t value) {
    put_hex(value, value > 0x9FFF ? 5 : 4);
    put_char('h');
}

void put_hex32_number(uint32_t value) {
    put_hex(value, value > 0x9FFFFFFFu ? 9 : 8);
    put_char('h');
}

// The sign is printed apart from the magnitude: F0h is -16 and gives "-10h". Negating as int keeps
// 80h correct, which gives "-80h".
void put_signed_disp8(uint8_t byte) {
    int value = int8_t(byte);
    put_char(value < 0 ? '-' : '+');
    put_hex(uint32_t(value < 0 ? -value : value), 2);
    put_char('h');
}

// The size code picks the notation as well as the sign: FFh prints as "-0x1" when it is a
// sign-extended byte, but as "0FFh" otherwise.
void put_immediate8(const DecodedOperand& slot) {
    uint8_t byte = slot.bytes[0];
    if (slot.size == SIZE_SIGNED_BYTE) {
        int value = int8_t(byte);
        put_text(value < 0 ? "-0x" : "+0x");
        put_hex_minimal(uint32_t(value < 0 ? -value : value));
    } else {
        put_hex(byte, byte > 0x9F ? 3 : 2);
        put_char('h');
    }
}

uint32_t branch_target(const DecodedOperand& slot) {
    int32_t displacement;
    switch (slot.size) {
        case SIZE_REL8: displacement = int8_t(slot.bytes[0]); break;
        case SIZE_REL16: displacement = int16_t(read16(slot.bytes)); break;
        default: displacement = int32_t(read32(slot.bytes)); break;
    }
    return current_offset + uint32_t(displacement);
}

void put_sib_base(const DecodedOperand& slot) {
    put_text(register32_names[slot.base]);
    // Index 4 encodes "no index" in a SIB byte, so the base then stands alone. Base 3, index 6 and
    // scale 2 give "ebx+esi*4"; a factor of 1 is left out.
    if (slot.index != 4) {
        put_char('+');
        put_text(register32_names[slot.index]);
        int factor = scale_factors[slot.scale];
        if (factor > 1) {
            put_char('*');
            put_decimal(factor);
        }
    }
}

// The printed names of the mnemonics whose name follows the operand or
// address size; returns nullptr for the others.
const char* size_dependent_name(uint32_t mnemonic, bool* uses_address_size) {
    *uses_address_size = false;
    switch (mnemonic) {
        case M_CBW: return "cwde";
        case M_CWD: return "cdq";
        case M_PUSHA: return "pushad";
        case M_POPA: return "popad";
        case M_PUSHF: return "pushfd";
        case M_POPF: return "popfd";
        case M_JCXZ: *uses_address_size = true; return "jecxz";
        default: return nullptr;
    }
}

void put_line_start(const uint8_t* bytes, uint32_t length, uint32_t offset, bool offsets, bool hex_bytes) {
    put_char('\n');
    if (offsets) {
        put_hex(offset, 8);
        put_char(' ');
    }
    if (hex_bytes) {
        uint32_t shown = length < 8 ? length : 8;
        print_hex_bytes(bytes, shown);
        for (uint32_t i = shown; i < 8; i++) put_text("  ");
        put_char(' ');
    } else if (offsets) {
        put_char(' ');
    } else {
        put_text("            ");
    }
}

}  // namespace

void print_hex_bytes(const uint8_t* bytes, uint32_t count) {
    for (uint32_t i = 0; i < count; i++) put_hex(bytes[i], 2);
}

void print_size_qualifier(uint8_t size_code) {
    if (size_qualifier_pending == 0) return;
    switch (size_code) {
        case SIZE_BYTE:
        case SIZE_SIGNED_BYTE: put_text("byte "); break;
        case SIZE_WORD: put_text("word "); break;
        case SIZE_DWORD: put_text("dword "); break;
        case SIZE_QWORD: put_text("qword "); break;
        case SIZE_WORD_FAR: put_text("word far "); break;
        case SIZE_DWORD_FAR: put_text("dword far "); break;
        default: break;
    }
    size_qualifier_pending--;
}

void print_operand(const DecodedInstruction* insn, int slot_number, const OperandTemplate* row) {
    const DecodedOperand& slot = insn->operands[slot_number];
    const char* code = row->codes;
    const char* end = row->codes + sizeof(row->codes);
    while (code < end && *code != TC_END) {
        switch (uint8_t(*code++)) {
            case TC_LITERAL: {
                const char* text = code;
                while (code < end && *code != TC_LITERAL) code++;
                put_bytes(text, size_t(code - text));
                if (code < end) code++;  // the closing 01h
                break;
            }
            case TC_DISP8: put_signed_disp8(slot.bytes[0]); break;
            case TC_DISP16:
            case TC_IMM16: put_hex16_number(read16(slot.bytes)); break;
            case TC_DISP32:
            case TC_IMM32: put_hex32_number(read32(slot.bytes)); break;
            case TC_BRANCH:
                put_hex(branch_target(slot), 9);
                put_char('h');
                break;
            case TC_SEGMENT:
                if (insn->segment_override >= KIND_SEGMENT && insn->segment_override < KIND_SEGMENT + 6) {
                    put_text(segment_names[insn->segment_override - KIND_SEGMENT]);
                    put_char(':');
                }
                break;
            case TC_IMM8: put_immediate8(slot); break;
            case TC_SIB_BASE: put_sib_base(slot); break;
            case TC_SIB_NO_BASE:
                put_text(register32_names[slot.index]);
                put_char('*');
                put_decimal(scale_factors[slot.scale]);
                break;
            case TC_FAR16_SEGMENT:
                put_hex(read16(slot.bytes + 2), 5);
                put_char('h');
                break;
            case TC_FAR16_OFFSET:
            case TC_MOFFS16:
                put_hex(read16(slot.bytes), 5);
                put_char('h');
                break;
            case TC_FAR32_SEGMENT:
                put_hex(read16(slot.bytes + 4), 5);
                put_char('h');
                break;
            case TC_FAR32_OFFSET:
            case TC_MOFFS32:
                put_hex(read32(slot.bytes), 9);
                put_char('h');
                break;
            case TC_CONSTANT:
                put_char('0');
                put_hex_minimal(uint32_t(slot.value));
                put_char('h');
                break;
            case TC_SIZE: print_size_qualifier(slot.size); break;
            default: break;
        }
    }
}

void print_instruction_text(const DecodedInstruction* insn) {
    bool uses_address_size;
    const char* wide_name = size_dependent_name(insn->mnemonic, &uses_address_size);
    const char* name = mnemonic_names[insn->mnemonic];
    bool print_prefixes = true;
    if (wide_name) {
        // The row takes the prefix that picks its width; the 32-bit name
        // stands alone.
        if (uses_address_size) {
            prefix_adsize = false;
            if (address_size == 32) {
                name = wide_name;
                print_prefixes = false;
            }
        } else {
            prefix_opsize = false;
            if (operand_size == 32) {
                name = wide_name;
                print_prefixes = false;
            }
        }
    }
    if (print_prefixes) {
        if (prefix_opsize) put_text(".opsize ");
        if (prefix_adsize) put_text(".adsize ");
        if (prefix_lock) put_text("lock ");
        if (prefix_rep) put_text("rep  ");
        if (prefix_repne) put_text("repne ");
    }
    put_text(name);
    if (size_suffix) {
        switch (insn->operands[0].size) {
            case SIZE_WORD: put_char('w'); break;
            case SIZE_DWORD: put_char('d'); break;
            case SIZE_QWORD: put_char('q'); break;
            default: break;
        }
    }
    put_char('\t');
    for (int slot = 0; slot < 3 && insn->operands[slot].kind != KIND_NONE; slot++) {
        if (slot > 0) put_char(',');
        int32_t kind = insn->operands[slot].kind;
        if (kind >= 0 && kind < KIND_COUNT) print_operand(insn, slot, &operand_templates[size_t(kind)]);
    }
}

size_t disassemble_buffer(const uint8_t* buffer, size_t length, uint32_t origin, bool offsets,
                          bool hex_bytes) {
    current_offset = origin;
    const uint8_t* end = buffer + length;
    const uint8_t* p = buffer;
    DecodedInstruction insn;
    while (p < end) {
        address_size = operand_size = decode_mode == 32 ? 32 : 16;
        uint32_t start_offset = current_offset;
        const uint8_t* next = decode_instruction(p, end, &insn);
        uint32_t size = uint32_t(next - p);
        put_line_start(p, size, start_offset, offsets, hex_bytes);
        print_instruction_text(&insn);
        if (hex_bytes && size > 8) {
            put_text(offsets ? "\n         " : "\n");
            print_hex_bytes(p + 8, size - 8);
        }
        p = next;
        size_qualifier_pending = 0;
    }
    return size_t(p - buffer);
}
