// table_dump: prints the assembler's compiled mnemonic table, every row in
// table order (the end row left out), one line a row, every column:
//   name TAB opcode TAB op1_mask TAB op2_mask TAB op3_kind TAB encoding TAB cpu_flags
// with the numbers in hexadecimal (0x...) and the third-operand kind by its
// name (OP3_NONE ...). A directive row has bit 0 of the encoding clear and
// its DirectiveKind as the opcode. The encoder and round-trip checks read it.
#include <cstdio>

#include "mnemonic_table.h"

namespace {

const char* op3_name(Op3Kind kind) {
    switch (kind) {
        case OP3_NONE: return "OP3_NONE";
        case OP3_IMM8: return "OP3_IMM8";
        case OP3_CL: return "OP3_CL";
        case OP3_IMM16: return "OP3_IMM16";
        case OP3_IMM32: return "OP3_IMM32";
    }
    return nullptr;
}

}  // namespace

int main() {
    for (uint32_t i = 0; i < MNEMONIC_ROW_COUNT; ++i) {
        const MnemonicForm& row = mnemonic_table[i];
        const char* op3 = op3_name(row.op3_kind);
        if (!op3) {
            fprintf(stderr, "table_dump: row %u has an unknown third-operand kind %u\n", i, row.op3_kind);
            return 1;
        }
        printf("%.*s\t0x%02X\t0x%X\t0x%X\t%s\t0x%08X\t0x%X\n", MNEMONIC_NAME_SIZE, row.name, row.opcode,
               static_cast<unsigned>(row.op1_mask), static_cast<unsigned>(row.op2_mask), op3,
               static_cast<unsigned>(row.encoding), static_cast<unsigned>(row.cpu_flags));
    }
    return ferror(stdout) ? 1 : 0;
}
