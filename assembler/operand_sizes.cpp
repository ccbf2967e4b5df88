// operand_sizes.cpp: the check that a statement's general registers agree
// with the operation size of the row they matched.
//
// Entry point: operand_sizes_contradict, called by assemble_statement before
// a machine instruction row is encoded. Many row masks take an 8- and a
// 16-bit register alike (90h, 0Ch); the encoder then takes the size from the
// registers, so without this check MOV BL,AX would assemble as MOV BX,AX and
// ADDW AL,300 as an 81h opcode without its immediate. Two rules:
//   - a row whose size comes from its register operands (the w bit), and the
//     double shifts SHLD and SHRD with a third operand, take general
//     registers of one size: MOVSX and MOVZX mix sizes on purpose, and a CL
//     shift count is no operand of the operation's size (the IN and OUT rows
//     whose port is DX carry no w bit);
//   - a sized form, a base instruction plus B, W or D whose operation size
//     comes from that letter (ADDB, ADDW, ADDD, ROLB, INCB, MOVB), takes
//     general registers of that size only, a CL count aside; MOVSXB, MOVSXW,
//     MOVZXB and MOVZXW name the size of their source (operand 2) alone.
#include "operand_sizes.h"

#include <cstring>

#include "state.h"

namespace {

// Size letters that name no operation size: SHLD and SHRD are also the
// double shifts, PUSHB pushes a byte-sized immediate as a word, CALLD calls
// through a far pointer, INVLPGW names a byte of the page.
const char* const NAMES_WITHOUT_SIZE_LETTER[] = {"SHLD", "SHRD", "PUSHB", "CALLD", "INVLPGW"};

bool row_named(const MnemonicForm* row, const char* name) { return std::strcmp(row->name, name) == 0; }

bool name_begins(const MnemonicForm* row, const char* prefix) {
    return std::strncmp(row->name, prefix, std::strlen(prefix)) == 0;
}

// The size in bits of a general-register operand; 0 for any other operand
// (memory, immediates, segment, control and ST registers, TINY and SMALL).
int register_bits(uint32_t type) {
    if (!(type & CLASS_RM)) return 0;
    if (type & CLASS_REG8) return 8;
    if (type & CLASS_REG16) return (type & CLASS_32) ? 32 : 16;
    return 0;
}

// Operand 2 is a shift or rotate count in CL.
bool is_cl_count(const MnemonicForm* row) {
    return (run_state.op2_type & CLASS_CL) && (row->encoding & ENC_CL_ADD2);
}

bool is_instruction_name(const char* name) {
    uint32_t index = find_first_mnemonic_row(name);
    return index < MNEMONIC_ROW_COUNT && std::strcmp(mnemonic_table[index].name, name) == 0 &&
           (mnemonic_table[index].encoding & ENC_INSTRUCTION);
}

// The operation size in bits that the name's last letter gives a sized form;
// 0 when the row is no sized form.
int size_letter_bits(const MnemonicForm* row) {
    for (const char* name : NAMES_WITHOUT_SIZE_LETTER)
        if (row_named(row, name)) return 0;
    size_t length = std::strlen(row->name);
    if (length < 2) return 0;
    int bits = 0;
    switch (row->name[length - 1]) {
        case 'B': bits = 8; break;
        case 'W': bits = 16; break;
        case 'D': bits = 32; break;
        default: return 0;
    }
    char base[sizeof row->name];
    std::memcpy(base, row->name, length - 1);
    base[length - 1] = '\0';
    return is_instruction_name(base) ? bits : 0;
}

bool takes_one_register_size(const MnemonicForm* row) {
    if (name_begins(row, "MOVSX") || name_begins(row, "MOVZX")) return false;
    bool double_shift = (row_named(row, "SHLD") || row_named(row, "SHRD")) && row->op3_kind != OP3_NONE;
    return (row->encoding & ENC_W_BIT) || double_shift;
}

// What the rules read of a table row, worked out by its name at the row's
// first use. The table is constant, so the facts hold for the whole process
// and are never reset.
struct RowFacts {
    bool known;           // the facts below were worked out
    uint8_t letter_bits;  // size_letter_bits
    bool extends;         // MOVSX or MOVZX and their sized forms
    bool one_size;        // takes_one_register_size
};
RowFacts row_facts[MNEMONIC_ROW_COUNT + 1];

const RowFacts& facts_of(const MnemonicForm* row) {
    RowFacts& f = row_facts[row - mnemonic_table];
    if (!f.known) {
        f.letter_bits = static_cast<uint8_t>(size_letter_bits(row));
        f.extends = name_begins(row, "MOVSX") || name_begins(row, "MOVZX");
        f.one_size = takes_one_register_size(row);
        f.known = true;
    }
    return f;
}

}  // namespace

bool operand_sizes_contradict(const MnemonicForm* row) {
    int bits1 = register_bits(run_state.op1_type);
    int bits2 = is_cl_count(row) ? 0 : register_bits(run_state.op2_type);
    if (bits1 == 0 && bits2 == 0) return false;  // no general register: nothing to contradict

    const RowFacts& facts = facts_of(row);
    int letter_bits = facts.letter_bits;
    if (letter_bits != 0) {
        if (facts.extends) return bits2 != 0 && bits2 != letter_bits;
        return (bits1 != 0 && bits1 != letter_bits) || (bits2 != 0 && bits2 != letter_bits);
    }
    return facts.one_size && bits1 != 0 && bits2 != 0 && bits1 != bits2;
}
