// table_dump.cpp: prints qvasm16's compiled mnemonic table for the table
// scripts (the derivation check, the disassembler agreement), so that they
// read the rows the program uses and never parse C++ source.
//
// Output, one record per line, fields separated by one blank; counts and row
// numbers in decimal, the columns in upper-case hexadecimal without prefix:
//   rows <count>
//   bucket <index> <first row>
//   row <n> <name> <opcode> <op1_mask> <op2_mask> <encoding> <cpu_prefix>
#include <cstdio>

#include "mnemonic_table.h"

int main() {
    using namespace qvasm16;
    std::printf("rows %d\n", MNEMONIC_ROW_COUNT);
    for (int bucket = 0; bucket < MNEMONIC_BUCKET_COUNT; ++bucket)
        std::printf("bucket %d %d\n", bucket, mnemonic_bucket_starts[bucket]);
    for (int row = 0; row < MNEMONIC_ROW_COUNT; ++row)
        std::printf("row %d %.8s %02X %04X %04X %04X %04X\n", row, mnemonic_table.name[row],
                    mnemonic_table.opcode[row], mnemonic_table.op1_mask[row], mnemonic_table.op2_mask[row],
                    mnemonic_table.encoding[row], mnemonic_table.cpu_prefix[row]);
    return std::ferror(stdout) ? 1 : 0;
}
