// The symbol table: predefined rows, lookup, label definition and its
// limits, the phase check.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "front_fixture.h"
#include "messages.h"
#include "splitter.h"
#include "symbols.h"

namespace qvasm16 {
namespace {

// Names are put into the symbol table either directly with add_symbol or as source lines through
// split_line and define_label, then searched and checked. A search leaves its row in
// current_symbol, and symbol_class, symbol_value and symbol_regcode take no argument but describe
// that row, so a successful lookup has to come first. The later tests fill the table to its two
// limits, rows and name bytes, and compare label addresses between passes. Errors are followed
// through the counters in run.
class Symbols : public FrontTest {
protected:
    static bool lookup(const char* name) {
        std::strcpy(symbols.lookup_text, name);
        find_symbol();
        return operands.found_flag == FOUND;
    }
    // The split must come first: define_label has no argument and works on what split_line left in
    // the globals.
    static void define(const std::string& text) {
        std::strcpy(pass.line_buffer, text.c_str());
        split_line();
        define_label();
    }
};

TEST_F(Symbols, PredefinedRowsAndTheFreeSpace) {
    EXPECT_EQ(symbols.symbol_count, PREDEFINED_SYMBOLS);
    EXPECT_EQ(symbols.names_used, PREDEFINED_NAMES_SIZE);
    EXPECT_EQ(symbol_space_free(), 18545);
    ASSERT_TRUE(lookup("st(3)"));
    EXPECT_EQ(symbols.current_symbol, 58);
    EXPECT_EQ(symbol_class(), CLASS_REG16);
    EXPECT_EQ(symbol_value(), 3u);
    EXPECT_EQ(symbol_regcode(), 3);
    ASSERT_TRUE(lookup("%VER"));
    EXPECT_EQ(symbol_value(), 0x2495u);
    ASSERT_TRUE(lookup("Cl"));
    EXPECT_EQ(symbol_class(), 0x4014);
    EXPECT_EQ(symbol_regcode(), 8);
    EXPECT_FALSE(lookup("NOSUCH"));
    // A failed search ends one past the last row, which here equals the number of predefined rows.
    EXPECT_EQ(symbols.current_symbol, PREDEFINED_SYMBOLS);
}

TEST_F(Symbols, ThirtyTwoBitRegistersNeedThe386) {
    EXPECT_FALSE(lookup("EAX"));
    EXPECT_EQ(run.error_count, 0);  // pass 1 reports nothing
    pass.current_pass = 2;
    // The same refusal as for EAX, but pass 2 reports it; the bracketed form is held to the same
    // processor check.
    EXPECT_FALSE(lookup("[esi]"));
    EXPECT_EQ(run.last_error_number, MSG_NEEDS_386);
    program.cpu_mask = CPU_8086 | CPU_186 | CPU_286 | CPU_386;
    EXPECT_TRUE(lookup("FS"));
    EXPECT_EQ(run.error_count, 1);
}

TEST_F(Symbols, LabelsAndTheirRedefinition) {
    define("Start: NOP");
    ASSERT_TRUE(lookup("START"));
    EXPECT_EQ(symbol_class(), CLASS_NEAR);
    EXPECT_EQ(symbol_value(), COM_ORIGIN);
    define("start NOP");
    EXPECT_EQ(run.last_error_number, MSG_REDEFINITION);
    // A predefined name is refused like a user's own, so this is the second error.
    define("AX NOP");
    EXPECT_EQ(run.error_count, 2);
    define("EAX NOP");  // 386 not enabled: a user symbol
    EXPECT_EQ(run.error_count, 2);
    // Only START and EAX gained a row; the two refused definitions added none.
    EXPECT_EQ(symbols.symbol_count, PREDEFINED_SYMBOLS + 2);

    pass.location_counter = 0x200;
    // The word after PROC picks the class. SUB2 shows that a bare PROC counts as far, and SUB3
    // that the case of the keyword doesn't matter.
    define("MAIN PROC FAR");
    define("SUB1 PROC NEAR");
    define("SUB2 PROC");
    define("SUB3 proc near");
    ASSERT_TRUE(lookup("MAIN"));
    EXPECT_EQ(symbol_class(), CLASS_FAR);
    ASSERT_TRUE(lookup("SUB1"));
    EXPECT_EQ(symbol_class(), CLASS_NEAR);
    ASSERT_TRUE(lookup("SUB2"));
    EXPECT_EQ(symbol_class(), CLASS_FAR);
    ASSERT_TRUE(lookup("SUB3"));
    EXPECT_EQ(symbol_class(), CLASS_NEAR);
    EXPECT_EQ(symbol_value(), 0x200u);
    EXPECT_EQ(symbol_regcode(), 0xFFFF);
}

TEST_F(Symbols, TableFullAt1450) {
    int defined = 0;
    // The names L0, L1 and so on are distinct and take at most six bytes with their NUL, so 1450
    // of them need no more than 8700 of the 18545 free bytes. Rows therefore run out before name
    // space does.
    for (int i = 0; run.error_count == 0; ++i) {
        std::string name = "L";
        name += std::to_string(i);
        define(name);
        if (run.error_count == 0) ++defined;
    }
    EXPECT_EQ(defined, SYMBOL_CAPACITY - PREDEFINED_SYMBOLS);
    EXPECT_EQ(run.last_error_number, MSG_TOO_MANY_SYMBOLS);
    EXPECT_EQ(symbols.symbol_count, SYMBOL_CAPACITY);
}

TEST_F(Symbols, NameSpaceNeverGoesBelowZero) {
    std::string stem(100, 'N');
    int defined = 0;
    for (int i = 0; run.error_count == 0; ++i) {
        // Starting at 1000 keeps the number at four digits, so a name always costs 100 + 4 + 1 =
        // 105 bytes. Of 18545 free bytes, 176 names use 18480 and leave 65.
        define(stem + std::to_string(1000 + i));
        if (run.error_count == 0) ++defined;
    }
    EXPECT_EQ(run.last_error_number, MSG_TOO_MANY_SYMBOLS);
    EXPECT_EQ(defined, (NAME_SPACE - PREDEFINED_NAMES_SIZE) / 105);
    EXPECT_LE(symbols.names_used, NAME_SPACE);
    EXPECT_LT(symbol_space_free(), 105);
    // A shorter name still fits.
    std::string short_name(static_cast<size_t>(symbol_space_free() - 1), 'S');
    run.error_count = 0;
    define(short_name);
    EXPECT_EQ(run.error_count, 0);
    EXPECT_EQ(symbol_space_free(), 0);
}

TEST_F(Symbols, OnePhaseErrorPerRunWithItsSignedDifference) {
    define("FIRST NOP");
    pass.location_counter = 0x110;
    define("SECOND NOP");
    add_symbol("DATA1", 0x120, CLASS_MEM, 0);
    std::strcpy(run.file_name_slots[0], "P.ASM");
    pass.current_pass = 2;
    pass.line_number = 12;
    open_listing();

    auto check = [](const char* text) {
        std::strcpy(pass.line_buffer, text);
        split_line();
        check_label_phase();
    };
    pass.location_counter = 0x100;
    check("FIRST NOP");
    EXPECT_EQ(run.error_count, 0);
    // SECOND was defined at 0x110 and is now met at 0x112, hence +2. The difference is expected on
    // the console only; the listing ends its message at the bracket.
    pass.location_counter = 0x112;
    check("SECOND NOP");
    EXPECT_EQ(run.error_count, 1);
    EXPECT_EQ(console(), "\r\nP.ASM(12):  error 20h:  Phase error between passes (+2)");
    EXPECT_EQ(file("prog.lst"), "\r\nP.ASM(12):  error 20h:  Phase error between passes (\r\n");
    check("FIRST NOP");  // moved too, but only one per run
    EXPECT_EQ(run.error_count, 1);

    // Arms the check again, since the flag would otherwise suppress the next report.
    symbols.phase_reported = 0;
    memory_platform().standard_output.clear();
    // DATA1 was entered at 0x120, so 0x11E gives -2: the sign tells which way the label moved.
    pass.location_counter = 0x11E;
    check("DATA1 DB 1");
    EXPECT_EQ(console(), "\r\nP.ASM(12):  error 20h:  Phase error between passes (-2)");

    symbols.phase_reported = 0;
    // Both symbols hold 0x100 while the counter is at 0x11E, yet neither a far label nor an EQU is
    // reported. Together with the unknown name they leave the count at the two errors from above.
    add_symbol("FARPROC", 0x100, CLASS_FAR, 0);
    add_symbol("CONST", 0x100, CLASS_IMM, ATTR_EQU);
    check("FARPROC PROC FAR");
    check("CONST EQU 5");
    check("UNKNOWN NOP");
    EXPECT_EQ(run.error_count, 2);
}

}  // namespace
}  // namespace qvasm16
