// Tests of the symbol table: the predefined rows, definitions, lookups with
// cross references and processor checks, EQU, .ENUM and the phase check.
#include <set>
#include <string>

#include "assembler_fixture.h"
#include "driver.h"
#include "keywords.h"
#include "memory_platform.h"

namespace {

// The tests fill the token fields by hand, without the tokenizer, call the symbol-table routines,
// and read the outcome from symbol_state and pass_state. Fields come before the calls that depend
// on them: the same define_symbol gives a plain memory label beside NOP but a far one beside PROC
// FAR. Pass 255 stands for the final pass, in which lookups report refusals and definitions made
// in pass 1 are compared with the current counter. Error counts accumulate within a test, so each
// expected count includes the errors before it.
class SymbolsTest : public AssemblerTest {
protected:
    // Clears every field before filling the first four, so operands of an earlier statement cannot
    // leak in. Keyword codes are recomputed last, from the finished texts. Tests needing more
    // operands write fields 4 and up after this call, because it would wipe them.
    void set_fields(const char* label, const char* mnemonic, const char* op1 = "", const char* op2 = "") {
        for (auto& f : run_state.token_fields) f[0] = '\0';
        strcpy(run_state.token_fields[0], label);
        strcpy(run_state.token_fields[1], mnemonic);
        strcpy(run_state.token_fields[2], op1);
        strcpy(run_state.token_fields[3], op2);
        run_state.token_fields_used = TOKEN_FIELD_COUNT;
        for (int f = 0; f < TOKEN_FIELD_COUNT; ++f) recode_token_field(f);
    }
    std::string equate(const char* name) {
        int slot = lookup_symbol_slot(name);
        if (slot < 0 || !(symbol_state.symbol_table[slot].attr & ATTR_EQU)) return "<none>";
        return symbol_equate_text(slot);
    }
};

TEST_F(SymbolsTest, PredefinedRowsHaveUniqueShortNamesInTheirSlots) {
    std::set<std::string> names;
    for (const PredefinedSymbol& row : predefined_symbols) {
        // The length is bounded by the array, so a name that fills its column without a NUL is
        // still read correctly.
        std::string name(row.name, strnlen(row.name, sizeof row.name));
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(names.insert(name).second) << name;
    }
    // Slot numbers are used as fixed positions, so the anchors pin first and last rows of several
    // groups. A row inserted or removed in the middle shifts every anchor after it.
    const struct {
        int slot;
        const char* name;
    } anchors[] = {{0, "AX"},  {15, "EDI"},   {16, "AL"},    {23, "BH"},    {24, "CR0"},
                   {35, "DR7"}, {36, "[SI]"}, {47, "[ESP]"}, {48, "ES"},    {53, "GS"},
                   {54, "NEAR"}, {59, "_VER"}, {60, "ST"},   {68, "ST(7)"}, {SLOT_LINE, "_LINE"},
                   {SLOT_PASS, "%PASS"}, {SLOT_PCT_DAY, "%DAY"}};
    for (const auto& a : anchors) EXPECT_STREQ(symbol_state.symbol_table[a.slot].name, a.name);
    EXPECT_EQ(symbol_state.symbol_table[0].type, 0x1Au);
    EXPECT_EQ(symbol_state.symbol_table[17].type, 0x4014u);  // CL
    // The field holds the register number shifted left by three: 6 << 3 = 0x30.
    EXPECT_EQ(symbol_state.symbol_table[32].reg_field, 0x30);  // DR4 carries DR6's field
    // The used part of the pool cancels out on both sides, so this holds exactly when
    // name_pool_end lies NAME_POOL_SIZE bytes past name_pool.
    EXPECT_EQ(symbol_state.name_pool_end - symbol_state.name_pool_next, NAME_POOL_SIZE - (symbol_state.name_pool_next - symbol_state.name_pool));
}

TEST_F(SymbolsTest, DefinesLabelsAndRefusesDuplicates) {
    set_fields("START", "NOP");
    // The value is wider than 16 bits and must come back whole; the phase check, not the table,
    // does the narrowing.
    define_symbol("START", 0x10105);
    ASSERT_TRUE(find_symbol("START"));
    EXPECT_EQ(symbol_state.symbol_table[symbol_state.found_symbol].value, 0x10105);
    EXPECT_EQ(symbol_state.symbol_table[symbol_state.found_symbol].type, CLASS_MEM);

    set_fields("P", "PROC", "FAR");
    define_symbol("P", 0x100);
    ASSERT_TRUE(find_symbol("P"));
    EXPECT_EQ(symbol_state.symbol_table[symbol_state.found_symbol].type, CLASS_FAR | CLASS_MEM);

    // Of the four calls below only the equate E adds a row. A refused definition must leave the
    // count alone.
    int count = symbol_state.symbol_count;
    define_symbol("AX", 0);
    define_symbol("START", 0);
    define_predefined_equate("E", "1");
    define_symbol("E", 0);  // a text equate's name is taken too
    EXPECT_EQ(symbol_state.symbol_count, count + 1);
    EXPECT_EQ(pass_state.error_count, 3);  // AX, START and E
}

TEST_F(SymbolsTest, FindsNoTextEquatesAndChecksProcessorLevels) {
    define_predefined_equate("X", "5");
    EXPECT_FALSE(find_symbol("X"));
    EXPECT_FALSE(find_symbol("EAX"));
    EXPECT_EQ(pass_state.error_count, 0);  // reported in the final pass only
    run_state.current_pass = 255;
    EXPECT_FALSE(find_symbol("EAX"));
    EXPECT_FALSE(find_symbol("CR0"));
    EXPECT_EQ(pass_state.error_count, 2);
    // With the wider mask the lookups that just failed succeed on the same rows, so the refusals
    // came from the processor level and not from missing names.
    pass_switches.cpu_mask = 0x3F;  // up to 386P
    EXPECT_TRUE(find_symbol("EAX"));
    EXPECT_TRUE(find_symbol("DR4"));
    EXPECT_EQ(symbol_state.symbol_table[symbol_state.found_symbol].reg_field, 0x30);
}

TEST_F(SymbolsTest, RecordsEachReferencingLineOnceUpToFifty) {
    run_options.listing_requested = true;
    define_symbol("L", 0);
    // The last 5 comes after the 7, so comparing only with the most recently recorded line would
    // store it twice.
    const int lines[] = {5, 5, 7, 5};
    for (int line : lines) {
        run_state.include_stack[0].line = line;
        find_symbol("L");
    }
    SymbolEntry& s = symbol_state.symbol_table[symbol_state.symbol_count - 1];
    ASSERT_EQ(s.xref_count, 2);
    EXPECT_EQ(s.xref_lines[0], 5);
    EXPECT_EQ(s.xref_lines[1], 7);
    // Two slots are taken, so of the 60 lines offered only the first 48 fit: 10 to 57 go into
    // slots 2 to 49, and the rest are dropped without disturbing them.
    for (int line = 10; line < 70; ++line) {
        run_state.include_stack[0].line = line;
        find_symbol("L");
    }
    EXPECT_EQ(s.xref_count, XREF_SLOTS);
    EXPECT_EQ(s.xref_lines[XREF_SLOTS - 1], 57);

    run_options.listing_requested = false;
    define_symbol("M", 0);
    find_symbol("M");
    EXPECT_EQ(symbol_state.symbol_table[symbol_state.symbol_count - 1].xref_count, 0);
}

TEST_F(SymbolsTest, EquJoinsOperandsAndNeedsALabel) {
    set_fields("X", "EQU", "1", "'two'");
    // The label is entered as an ordinary symbol first, and define_text_equate then turns it into
    // an equate. Operands are joined by one space, and an EQU without operands gets the text "0".
    define_symbol("X", 0x100);
    define_text_equate();
    EXPECT_EQ(equate("X"), "1 'two'");
    set_fields("Z", "EQU");
    define_symbol("Z", 0x100);
    define_text_equate();
    EXPECT_EQ(equate("Z"), "0");
    set_fields("", "EQU", "1");
    define_text_equate();
    EXPECT_EQ(pass_state.error_count, 1);
}

TEST_F(SymbolsTest, EnumValuesFollowTheirBase) {
    // The base comes from a suffix or prefix: 0FFH is 255, 17O is 1*8+7 = 15, and a leading zero
    // makes 010 octal 8. A malformed number still defines the name, as 0 with an error, while one
    // too large is clamped to 2147483647 without an error.
    const struct {
        const char* field;
        const char* name;
        const char* text;
        int errors;
    } cases[] = {
        {"B=0FFH", "B", "255", 0}, {"B=010", "B", "8", 0},   {"B=12D", "B", "12", 0},
        {"B=0AD", "B", "0", 1},    {"B=0x1f", "B", "31", 0}, {"B=-5", "B", "-5", 0},
        {"B=17O", "B", "15", 0},   {"B=", "B", "0", 0},      {"B=99999999999", "B", "2147483647", 0},
    };
    // Every row defines B, so each needs a fresh table; otherwise the second B would be refused as
    // a duplicate and the error counts would add up.
    for (const auto& c : cases) {
        free_working_blocks();
        reset_assembler_state();
        ASSERT_TRUE(allocate_working_blocks());
        build_predefined_symbols();
        set_fields("", ".ENUM", c.field);
        EXPECT_TRUE(define_enum_constants());
        EXPECT_EQ(equate(c.name), c.text) << c.field;
        EXPECT_EQ(pass_state.error_count, c.errors) << c.field;
    }
}

TEST_F(SymbolsTest, EnumCountsOnAndWrapsAt32Bits) {
    set_fields("", ".ENUM", "RED", "GREEN");
    strcpy(run_state.token_fields[4], "BLUE=10");
    strcpy(run_state.token_fields[5], "GRAY");
    strcpy(run_state.token_fields[6], "GRAY");
    strcpy(run_state.token_fields[7], "TOP=2147483647");
    strcpy(run_state.token_fields[8], "WRAPPED");
    define_enum_constants();
    EXPECT_EQ(equate("RED"), "0");
    EXPECT_EQ(equate("GREEN"), "1");
    EXPECT_EQ(equate("BLUE"), "10");
    EXPECT_EQ(equate("GRAY"), "11");  // the second GRAY is refused, the counter goes on
    // The counter steps from 2147483647 to the lowest 32-bit value instead of stopping or
    // reporting an error.
    EXPECT_EQ(equate("WRAPPED"), "-2147483648");
    EXPECT_EQ(pass_state.error_count, 1);

    // The refused entry still sets the counter to 5, which is why AFTER gets 6.
    set_fields("", ".ENUM", "=5", "AFTER");
    define_enum_constants();  // an empty name is refused
    EXPECT_EQ(equate("AFTER"), "6");
    EXPECT_EQ(pass_state.error_count, 2);

    // In the final pass the directive is still recognised but defines nothing.
    run_state.current_pass = 255;
    set_fields("", ".ENUM", "LATE");
    EXPECT_TRUE(define_enum_constants());
    EXPECT_EQ(equate("LATE"), "<none>");
}

TEST_F(SymbolsTest, ExternalsNeedAModelAndAreRecordedInTheSmallModel) {
    // Without a memory model the directive is accepted silently: nothing is recorded and no error
    // is counted, as the total of 1 further down confirms.
    set_fields("", ".EXTERNAL", "PRINT");
    EXPECT_TRUE(declare_externals());
    EXPECT_FALSE(symbol_state.externals_used);
    pass_state.segment_state = 0x10;
    object_state.memory_model = 1;
    EXPECT_TRUE(declare_externals());
    EXPECT_TRUE(symbol_state.externals_used);
    ASSERT_TRUE(find_symbol("PRINT"));
    EXPECT_EQ(symbol_state.symbol_table[symbol_state.found_symbol].attr, ATTR_EXTERNAL);
    EXPECT_EQ(symbol_state.external_count, 1);
    EXPECT_STREQ(symbol_state.external_list[0], "PRINT");
    // The temporary string lives until the end of this statement, which is enough because
    // set_fields copies the text.
    set_fields("", ".EXTERNAL", std::string(65, 'N').c_str());
    declare_externals();
    EXPECT_EQ(symbol_state.external_count, 1);
    EXPECT_EQ(pass_state.error_count, 1);
    set_fields("", ".EXTERNAL");
    run_state.current_pass = 255;
    declare_externals();
    EXPECT_EQ(pass_state.error_count, 2);
}

TEST_F(SymbolsTest, ReportsTheFirstPhaseErrorOnly) {
    set_fields("L1", "NOP");
    define_symbol("L1", 0x105);
    set_fields("L2", "NOP");
    define_symbol("L2", 0x200);
    run_state.current_pass = 255;
    pass_state.code_counter = 0x105;
    set_fields("L1", "NOP");
    check_phase_error();
    EXPECT_EQ(pass_state.error_count, 0);
    pass_state.code_counter = 0x10105;  // the same label outside .PMODE: low 16 bits compared
    check_phase_error();
    EXPECT_EQ(pass_state.error_count, 0);
    // The label was defined at 0x105, so the counter is now 2 ahead, the difference shown in the
    // message.
    pass_state.code_counter = 0x107;
    clear_memory_console();
    check_phase_error();
    std::string out = take_console_out();
    EXPECT_EQ(pass_state.error_count, 1);
    EXPECT_NE(out.find("Phase error between passes (2)"), std::string::npos) << out;
    // L2 is off as well, 0x107 against 0x200, but once one phase error has been reported later
    // ones stay silent.
    set_fields("L2", "NOP");
    check_phase_error();
    EXPECT_EQ(pass_state.error_count, 1);
}

TEST_F(SymbolsTest, TheLastNameThatFitsIsAccepted) {
    // Room for exactly four bytes: three letters and the NUL. The pool may be filled to its very
    // end.
    symbol_state.name_pool_next = symbol_state.name_pool_end - 4;
    define_symbol("ABC", 0);
    EXPECT_EQ(symbol_state.name_pool_next, symbol_state.name_pool_end);
    EXPECT_TRUE(find_symbol("ABC"));
}

TEST_F(SymbolsTest, IndexAgreesWithTheSlotsAfterATakenBackSlot) {
    define_symbol("S1", 0);
    // STRUCT takes back the last slot and its name.
    --symbol_state.symbol_count;
    // The count is already lowered, so it indexes the row just given up. Its name start becomes
    // the next free byte, and S2 will overwrite the old name.
    symbol_state.name_pool_next = symbol_state.symbol_table[symbol_state.symbol_count].name;
    EXPECT_FALSE(find_symbol("S1"));
    define_symbol("S2", 0);
    // S1's former slot is now occupied by S2, so an index entry left over from S1 must not be
    // taken for a match.
    EXPECT_FALSE(find_symbol("S1"));
    EXPECT_TRUE(find_symbol("S2"));
    define_symbol("S1", 0);
    EXPECT_TRUE(find_symbol("S1"));
    EXPECT_EQ(pass_state.error_count, 0);
}

}  // namespace
