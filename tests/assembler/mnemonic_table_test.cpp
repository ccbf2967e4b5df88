// mnemonic_table_test.cpp: the shape of mnemonic_table (counts, directive
// numbering, flag bits the encoder relies on), a sample of rows field by field
// and in their order within a name, and find_first_mnemonic_row against a
// plain scan. The row count, the order by name and the end row are checked at
// compile time in mnemonic_table.cpp.
#include "mnemonic_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <tuple>

namespace {

bool is_directive_row(const MnemonicForm& row) {
    return (row.encoding & ENC_INSTRUCTION) == 0;
}

uint32_t count_rows_named(const char* name) {
    uint32_t count = 0;
    for (uint32_t i = 0; i < MNEMONIC_ROW_COUNT; ++i)
        if (std::strcmp(mnemonic_table[i].name, name) == 0) ++count;
    return count;
}

// The search as the statement assembler defines it: from row 0 until a row
// whose name is not below the mnemonic, or the end row.
uint32_t scan_for_first_row(const char* mnemonic) {
    uint32_t i = 0;
    while (mnemonic_table[i].name[0] != 0 && std::strcmp(mnemonic_table[i].name, mnemonic) < 0)
        ++i;
    return i;
}

TEST(MnemonicTable, CountsRowsNamesAndDirectives) {
    std::set<std::string> names;
    uint32_t instruction_rows = 0;
    uint32_t directive_rows = 0;
    int kind_rows[DIRECTIVE_KIND_COUNT] = {};
    for (uint32_t i = 0; i < MNEMONIC_ROW_COUNT; ++i) {
        const MnemonicForm& row = mnemonic_table[i];
        names.insert(row.name);
        if (is_directive_row(row)) {
            ++directive_rows;
            ASSERT_LT(row.opcode, DIRECTIVE_KIND_COUNT) << row.name;
            ++kind_rows[row.opcode];
        } else {
            ++instruction_rows;
        }
    }
    EXPECT_EQ(names.size(), 558u);
    EXPECT_EQ(instruction_rows, 1154u);
    EXPECT_EQ(directive_rows, 63u);
    // CALLF and JMPF have a second row: the direct form to an external.
    for (int kind = 0; kind < DIRECTIVE_KIND_COUNT; ++kind)
        EXPECT_EQ(kind_rows[kind], kind == DIR_CALLF || kind == DIR_JMPF ? 2 : 1) << "directive kind " << kind;

    // The 44 '%' and '.' names come first, every one a directive.
    for (uint32_t i = 0; i < MNEMONIC_ROW_COUNT; ++i) {
        bool dotted = mnemonic_table[i].name[0] == '%' || mnemonic_table[i].name[0] == '.';
        EXPECT_EQ(dotted, i < 44) << mnemonic_table[i].name;
        if (dotted) {
            EXPECT_TRUE(is_directive_row(mnemonic_table[i])) << mnemonic_table[i].name;
        }
    }
}

TEST(MnemonicTable, RowsUseOnlyDefinedFieldValues) {
    const EncodingFlags unused_encoding = 0x003FFF00 | ENC_ADD_SYMBOL_VALUE;
    for (uint32_t i = 0; i < MNEMONIC_ROW_COUNT; ++i) {
        const MnemonicForm& row = mnemonic_table[i];
        SCOPED_TRACE(testing::Message() << "row " << i << " " << row.name);
        // NUL-padded to the end of the name field.
        size_t length = std::strlen(row.name);
        EXPECT_LE(length, 9u);
        for (size_t k = length; k < MNEMONIC_NAME_SIZE; ++k) EXPECT_EQ(row.name[k], 0);

        EXPECT_EQ(row.encoding & unused_encoding, 0u);
        EXPECT_EQ(row.cpu_flags & ~0x000FFFFFu, 0u);
        EXPECT_LE(row.op3_kind, OP3_IMM32);
        // The processor test names the lowest level bit, so a row has one at most.
        uint32_t level = row.cpu_flags & CPU_LEVEL_BITS;
        EXPECT_EQ(level & (level - 1), 0u);
        // A coprocessor level means a D9h-group row: opcode is the second byte.
        if (row.cpu_flags & CPU_COPROCESSOR_BITS) {
            EXPECT_EQ(row.encoding, ENC_INSTRUCTION);
        }
        if (is_directive_row(row)) {
            EXPECT_EQ(row.encoding, 0u);
            EXPECT_EQ(row.op3_kind, OP3_NONE);
        }
    }
}

TEST(MnemonicTable, NoRowIsRepeated) {
    std::set<std::tuple<std::string, int, uint32_t, uint32_t, int, uint32_t, uint32_t>> seen;
    for (uint32_t i = 0; i < MNEMONIC_ROW_COUNT; ++i) {
        const MnemonicForm& row = mnemonic_table[i];
        bool inserted = seen.insert({row.name, row.opcode, row.op1_mask, row.op2_mask, row.op3_kind,
                                     row.encoding, row.cpu_flags})
                            .second;
        EXPECT_TRUE(inserted) << "row " << i << " " << row.name;
    }
}

struct ExpectedRow {
    const char* name;
    uint32_t nth;  // position among the rows of the name
    uint8_t opcode;
    OperandClass op1_mask;
    OperandClass op2_mask;
    Op3Kind op3_kind;
    EncodingFlags encoding;
    CpuPrefixFlags cpu_flags;
};

// Rows written out in full and rows expanded from a family shape (opcode
// o-10h or o-2h, the digit added to the encoding), in their place in the name.
const ExpectedRow expected_rows[] = {
    {"MOV", 0, 0xA0, 0x3, 0x80, OP3_NONE, 0x40000005, 0x0},
    {"MOV", 1, 0xA2, 0x80, 0x3, OP3_NONE, 0x40000005, 0x0},
    {"MOV", 2, 0x8A, 0xC, 0x90, OP3_NONE, 0x24000005, 0x0},
    {"MOV", 3, 0x88, 0x90, 0xC, OP3_NONE, 0x04000005, 0x0},
    {"MOV", 4, 0xB8, 0x8, 0x300, OP3_NONE, 0x10400001, 0x0},
    {"MOV", 30, 0x22, 0x20000, 0x808, OP3_NONE, 0x24000005, 0x8010},
    {"IMUL", 9, 0x6B, 0x808, 0x890, OP3_IMM8, 0x24000001, 0x10},
    {"IMUL", 12, 0x69, 0x8, 0x8, OP3_IMM16, 0x24000001, 0x10},
    {"SHLD", 5, 0xA5, 0x10, 0x8, OP3_CL, 0x04000001, 0x8010},
    {"CALLF", 0, DIR_CALLF, CLASS_EXTERNAL, 0x400, OP3_NONE, 0x00000000, 0x0},
    {"CALLF", 3, DIR_CALLF, 0x300, 0x300, OP3_NONE, 0x00000000, 0x0},
    {"CALLF", 4, 0x9A, 0x3000, 0x400, OP3_NONE, 0x02000001, 0x2000},
    {"JMPF", 0, DIR_JMPF, CLASS_EXTERNAL, 0x400, OP3_NONE, 0x00000000, 0x0},
    {"JMPF", 3, DIR_JMPF, 0x200, 0x200, OP3_NONE, 0x00000000, 0x0},
    {"ENTER", 0, DIR_ENTER, 0x200, 0x8100, OP3_NONE, 0x00000000, 0x2},
    {"DD", 0, DIR_DD, 0x0E00F7FF, 0x0E00F7FF, OP3_NONE, 0x00000000, 0x0},
    {"RCLB", 1, 0xC0, 0x90, 0x100, OP3_NONE, 0x08800011, 0x2},
    {"RCLD", 3, 0xC1, 0x810, 0x100, OP3_NONE, 0x08800011, 0x4010},
    {"ADDD", 1, 0x81, 0x90, 0x300, OP3_NONE, 0x10800001, 0x4010},
    {"FADDD", 1, 0xD8, 0x890, 0x400, OP3_NONE, 0x00800001, 0x40000},
    {"FSTSWW", 0, 0xDD, 0x90, 0x400, OP3_NONE, 0x00800039, 0x50000},
    {"CMOVE", 2, 0x44, 0x808, 0x810, OP3_NONE, 0x24000001, 0x8080},
    {"FADDP", 0, 0xDE, 0x400, 0x400, OP3_NONE, 0x008000C1, 0xC0000},
    {"PUSHD", 0, 0x6A, 0x8000, 0x400, OP3_NONE, 0x00800001, 0x4010},
    {"RET", 1, 0xC2, 0x200, 0x400, OP3_NONE, 0x00000001, 0x0},
    {"CS:", 0, 0x2E, 0x400, 0x400, OP3_NONE, 0x00000001, 0x0},
};

TEST(MnemonicTable, SampleRowsHoldTheirFieldsInTheirPlace) {
    for (const ExpectedRow& expected : expected_rows) {
        SCOPED_TRACE(testing::Message() << expected.name << " row " << expected.nth);
        uint32_t first = scan_for_first_row(expected.name);
        ASSERT_LT(first + expected.nth, MNEMONIC_ROW_COUNT);
        const MnemonicForm& row = mnemonic_table[first + expected.nth];
        ASSERT_STREQ(row.name, expected.name);
        EXPECT_EQ(row.opcode, expected.opcode);
        EXPECT_EQ(row.op1_mask, expected.op1_mask);
        EXPECT_EQ(row.op2_mask, expected.op2_mask);
        EXPECT_EQ(row.op3_kind, expected.op3_kind);
        EXPECT_EQ(row.encoding, expected.encoding);
        EXPECT_EQ(row.cpu_flags, expected.cpu_flags);
    }
}

TEST(MnemonicTable, NamesHaveTheirNumberOfRows) {
    const struct {
        const char* name;
        uint32_t rows;
    } cases[] = {
        {"MOV", 31}, {"IMUL", 18}, {"ADC", 18}, {"SHLD", 14}, {"CALLF", 5}, {"JMPF", 4},
        {"RCL", 4},  {"RCLB", 4},  {"CMOVE", 3}, {"FADDD", 2}, {"RET", 2},  {"ENTER", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(count_rows_named(c.name), c.rows) << c.name;
}

TEST(MnemonicTable, LookupAgreesWithPlainScan) {
    for (uint32_t i = 0; i < MNEMONIC_ROW_COUNT; ++i) {
        const char* name = mnemonic_table[i].name;
        uint32_t found = find_first_mnemonic_row(name);
        EXPECT_EQ(found, scan_for_first_row(name)) << name;
        if (i == 0 || std::strcmp(mnemonic_table[i - 1].name, name) != 0) {
            EXPECT_EQ(found, i) << name;
        }
    }
    // Names the table lacks: before the first, between two, after the last,
    // lower case (above every upper-case name), and longer than the name field.
    const char* absent[] = {"",     "!",   "%",   "AAAA",  "MOVQ",   "MOVW2", "XORWX",
                            "ZZZZ", "mov", "\xFF", "MOVSXBMOVSXBMOVSXBMOVSXB"};
    for (const char* name : absent) {
        uint32_t found = find_first_mnemonic_row(name);
        EXPECT_EQ(found, scan_for_first_row(name)) << name;
        EXPECT_STRNE(mnemonic_table[found].name, name);
    }
    EXPECT_EQ(find_first_mnemonic_row("ZZZZ"), MNEMONIC_ROW_COUNT);
    EXPECT_EQ(find_first_mnemonic_row("mov"), MNEMONIC_ROW_COUNT);
}

}  // namespace
