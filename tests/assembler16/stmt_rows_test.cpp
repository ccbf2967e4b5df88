// Every row of the mnemonic table is reached by a statement: the instruction
// rows by the lines of fixtures/all_rows.asm (assembled one by one after a
// whole run has defined their labels), the RET rows inside procedures, and
// the directive rows by a statement of each; the rows no operands can reach
// are named with the earlier row that takes their operands.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "encoder.h"
#include "front_fixture.h"
#include "mnemonic_table.h"
#include "operands.h"
#include "splitter.h"
#include "statement.h"
#include "symbols.h"

namespace qvasm16 {
namespace {

std::string fixture_text(const char* name) {
    std::string path = __FILE__;
    path = path.substr(0, path.find_last_of('/') + 1) + "fixtures/" + name;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The row the statement on `text` is found at (its operands classified as
// the statement assembler does), or -1.
int row_of(const std::string& text) {
    line = LineState{};
    std::strcpy(pass.line_buffer, text.c_str());
    split_line();
    classify_first_operand(true);
    operands.op1_type = operands.expr_type;
    std::strcpy(symbols.lookup_text, fields.operand2_field);
    take_segment_override(symbols.lookup_text);
    classify_operand();
    operands.op2_type = operands.expr_type;
    return find_form() ? operands.current_form : -1;
}

// The rows whose operands an earlier row of the same name takes (the row
// number within the name, from 1), each with a statement its masks take.
struct Shadowed {
    const char* name;
    int index;
    const char* statement;
};
constexpr Shadowed shadowed_rows[] = {
    {"ADD", 14, " ADD [ECX],DX"},    {"ADD", 17, " ADD DX,[ECX]"},     {"OR", 16, " OR DX,[ECX]"},
    {"SUB", 13, " SUB [ECX],DX"},    {"XOR", 16, " XOR DX,[ECX]"},     {"XCHG", 11, " XCHG [BX],EDX"},
    {"IMUL", 12, " IMUL DX,1234H"},  {"IMUL", 13, " IMUL EDX,1234H"},
};

int row_number(const char* name, int index) {
    int seen = 0;
    for (int row = 0; row < MNEMONIC_ROW_COUNT; ++row)
        if (std::strncmp(mnemonic_table.name[row], name, MNEMONIC_NAME_SIZE) == 0 && ++seen == index) return row;
    return -1;
}

using Rows = FrontTest;

TEST_F(Rows, EveryRowIsReachedByAStatement) {
    std::string source = fixture_text("all_rows.asm");
    ASSERT_FALSE(source.empty());
    add_file("rows.asm", source);
    run_with(" rows /s");  // the labels defined, .X86 in force at the end (CALLF F130 reports 7Ah)

    std::set<int> reached;
    std::istringstream lines(source);
    std::string text;
    int statements = 0;
    while (std::getline(lines, text)) {
        if (text.empty() || text[0] != 'F') continue;
        std::string label = text.substr(0, text.find(':'));
        std::strcpy(symbols.lookup_text, label.c_str());
        find_symbol();
        pass.location_counter = static_cast<uint16_t>(symbol_value());
        int row = row_of(text);
        EXPECT_GE(row, 0) << text;
        reached.insert(row);
        ++statements;
    }
    EXPECT_GT(statements, 800);

    // The RET rows, by the kind of the open procedure.
    program.proc_depth = 1;
    for (uint16_t kind : {CLASS_FAR, CLASS_NEAR}) {
        program.proc_kind = kind;
        for (const char* ret : {" RET", " RET 4"}) {
            line = LineState{};
            std::strcpy(pass.line_buffer, ret);
            split_line();
            assemble_statement();
            reached.insert(operands.current_form);
        }
    }
    program.proc_depth = 0;

    // A statement of each directive row (classified and looked up, not run).
    const char* directives[] = {
        "%ERROR 2,'this text is long'", "%OUT 1,'this text is long'", "%PRINT 5", "%TITLE", ".186", ".187",
        ".286", ".286P", ".287", ".386", ".386P", ".387", ".486", ".586", ".8086", ".87", ".ALPHA", ".CODE",
        ".DATA", ".DOSEG", ".END", ".EVEN", ".EXIT", ".JUMPS", ".LIST 1", ".MODEL TINY", ".NORET", ".OPTOFF",
        ".OPTON", ".PAGE", ".PARA", ".PMODE", ".RMODE", ".STACK 100H", ".START", ".X86", " CALLF 1234H,0F000H",
        "X DB 1,2", "X DD 1", " DUP 3,7", "X DW 1", " ENDP", " ENTER 8,0", "X EQU 5", " JMPF 1234H,0F000H",
        " LOADALL", " ORG 110H", "P PROC NEAR", "I ST S", "S STRUCT",
    };
    for (const char* statement : directives) {
        int row = row_of(statement);
        ASSERT_GE(row, 0) << statement;
        EXPECT_EQ(mnemonic_table.encoding[row] & ENC_INSTRUCTION, 0) << statement;
        reached.insert(row);
    }

    for (const Shadowed& s : shadowed_rows) {
        int row = row_number(s.name, s.index);
        ASSERT_GE(row, 0) << s.name;
        EXPECT_EQ(reached.count(row), 0u) << s.name << " row " << s.index << " was reached after all";
        int taken_by = row_of(s.statement);
        EXPECT_TRUE(operand_matches(mnemonic_table.op1_mask[row], operands.op1_type) &&
                    operand_matches(mnemonic_table.op2_mask[row], operands.op2_type))
            << s.statement;
        EXPECT_TRUE(taken_by >= 0 && taken_by < row &&
                    std::strncmp(mnemonic_table.name[taken_by], s.name, MNEMONIC_NAME_SIZE) == 0)
            << s.statement;
        reached.insert(row);
    }
    for (int row = 0; row < MNEMONIC_ROW_COUNT; ++row)
        EXPECT_EQ(reached.count(row), 1u) << "row " << row << " " << mnemonic_table.name[row] << " not reached";
}

}  // namespace
}  // namespace qvasm16
