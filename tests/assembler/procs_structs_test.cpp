// procs_structs_test.cpp: PROC with its USES saves and the epilogue that a
// return places, ENDP's checks, STRUCT reading its member lines from the
// source, and ST instances (member labels, zero fill, unions).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "driver.h"
#include "memory_platform.h"
#include "procs_structs.h"
#include "state.h"
#include "symbols.h"
#include "tokenizer.h"

namespace {

// Runs the PROC, ENDP, STRUCT and ST handlers on short source lines and compares the emitted
// bytes, the structure rows, the labels and the reported errors. A statement is first tokenized
// into run_state, and the handler is then called on those fields. STRUCT also reads its member
// lines from a source text that the test puts in place beforehand. These arrays serve the tests in
// turn, so the setup attaches them to a freshly reset state. Tests choose the pass themselves:
// labels and structures are entered in pass 1, bytes are compared in pass 255.
SymbolEntry symbols[SYMBOL_TABLE_SIZE];
char pool[NAME_POOL_SIZE];
StructEntry structs[STRUCT_TABLE_SIZE];
uint8_t code[CODE_BUFFER_SIZE];

class ProcsStructsTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_assembler_state();
        memset(symbols, 0, sizeof symbols);
        // The arrays outlive a test, and rows written by hand rely on the zeros: the last-row test
        // does not set its member's offset.
        memset(structs, 0, sizeof structs);
        symbol_state.symbol_table = symbols;
        symbol_state.name_pool = symbol_state.name_pool_next = pool;
        symbol_state.name_pool_end = pool + sizeof pool;
        symbol_state.struct_table = structs;
        run_state.code_buffer = code;
        build_predefined_symbols();
        strcpy(run_state.include_stack[0].name, "T.ASM");
        clear_memory_console();
    }
    void TearDown() override {
        // The console of a failed test is shown.
        std::string rest = take_console_out();
        if (HasFailure()) fputs(rest.c_str(), stderr);
        reset_assembler_state();
    }

    // The console since the last call: the error lines reported.
    std::string console() { return take_console_out(); }
    // Gives the emitted bytes as hex pairs, such as "50 53", and sets code_length to 0, so the
    // next call sees newer bytes. It leaves code_counter alone.
    static std::string bytes() {
        std::string hex;
        for (uint32_t i = 0; i < pass_state.code_length; ++i) {
            char b[4];
            snprintf(b, sizeof b, i ? " %02X" : "%02X", code[i]);
            hex += b;
        }
        pass_state.code_length = 0;
        return hex;
    }

    // Tokenizes `text` as the driver does and, for a label, defines it in
    // pass 1; then looks operand 2 up as the statement assembler's
    // evaluation would.
    static void line(const char* text) {
        snprintf(run_state.line_text, sizeof run_state.line_text, "%s", text);
        // A failed ASSERT leaves this helper but not the test, which goes on with the fields as
        // they are.
        ASSERT_TRUE(tokenize_line(true));
        // ENDP repeats the label of its PROC, so defining it again would be refused as a
        // duplicate. Outside pmode the label takes the low 16 bits of the counter.
        if (run_state.current_pass == 1 && run_state.token_fields[0][0] && strcmp(run_state.token_fields[1], "ENDP") != 0)
            define_symbol(run_state.token_fields[0], pass_switches.pmode ? pass_state.code_counter : (pass_state.code_counter & 0xFFFF));
        if (run_state.token_fields[3][0]) find_symbol(run_state.token_fields[3]);
    }

    // Makes `text` the rest of the source file, as read_source_line sees it.
    void source_follows(const std::string& text) {
        // The include stack keeps a bare pointer, so the text is copied into a member that lives
        // as long as the test. The pointer is valid until the next call replaces body.
        body = text;
        run_state.include_stack[0].text = body.data();
        run_state.include_stack[0].size = body.size();
        run_state.include_stack[0].next = 0;
    }

    // Runs STRUCT on "<name> STRUCT" followed by `text`, in pass 1.
    void define(const char* name, const std::string& text) {
        // Leaves the pass at 1, so a test that wants the final pass must set 255 after this call.
        run_state.current_pass = 1;
        // With segment_state at 0, STRUCT would report 7Ch.
        pass_state.segment_state |= 0x10;
        source_follows(text);
        std::string head = std::string(name) + " STRUCT";
        line(head.c_str());
        define_struct();
    }

    std::string body;
};

// ---- procedures ----

struct UsesCase {
    const char* line;
    uint16_t cpu;
    bool pmode;
    bool popadbug;
    const char* saves;     // bytes emitted at PROC
    const char* restores;  // bytes placed at a return
    const char* errors;    // error numbers on the console, in order
};

TEST_F(ProcsStructsTest, UsesListSavesAndRestores) {
    // Restores mirror the saves: AX BX is pushed as 50 53 and popped as 5B 58. Outside pmode a
    // 32-bit register needs the 66h prefix; in pmode it does not, and AX is pushed there as the
    // same single byte as EAX. Some errors end the list and some do not: after the undefined XX,
    // BX is not saved, while a refused ALL still lets AX through.
    const UsesCase cases[] = {
        {"P PROC NEAR USES AX BX", 0x01, false, false, "50 53", "5B 58", ""},
        {"P PROC FAR USES ALL", 0x03, false, false, "60", "61", ""},
        {"P PROC FAR USES ALL", 0x01, false, false, "", "", "7Dh"},
        {"P PROC NEAR USES ALLF DX", 0x03, false, false, "60 9C 52", "5A 9D 61", ""},
        {"P PROC NEAR USES EAX FS", 0x1F, false, false, "66 50 0F A0", "0F A1 66 58", ""},
        {"P PROC NEAR USES ALLD", 0x1F, false, true, "66 60", "66 61 90", ""},
        {"P PROC NEAR USES ALLD", 0x1F, true, true, "60", "61 90", ""},
        {"P PROC NEAR USES ALLD", 0x07, false, false, "", "", "80h"},
        {"P PROC NEAR USES ALLDF", 0x1F, false, false, "66 60 66 9C", "66 9D 66 61", ""},
        {"P PROC NEAR USES ALLDF", 0x1F, true, false, "60 9C", "9D 61", ""},
        {"P PROC NEAR USES EAX AX", 0x1F, true, false, "50 50", "58 58", ""},
        {"P PROC NEAR USES ESP", 0x1F, false, false, "66 54", "66 5C", ""},
        {"P PROC NEAR USES ES DS GS", 0x1F, false, false, "06 1E 0F A8", "0F A9 1F 07", ""},
        {"P PROC NEAR USES AL", 0x1F, false, false, "", "", "23h"},
        {"P PROC NEAR USES SP", 0x1F, false, false, "", "", "23h"},
        {"P PROC NEAR USES SS", 0x1F, false, false, "", "", "23h"},
        {"P PROC NEAR USES CS", 0x1F, false, false, "", "", "23h"},
        {"P PROC NEAR USES AX XX BX", 0x1F, false, false, "50", "58", "21h"},
        {"P PROC NEAR USES ALL AX", 0x01, false, false, "50", "58", "7Dh"},
        {"P PROC NEAR USES EAX", 0x01, false, false, "", "", "80h 21h"},
        {"P PROC NEAR", 0x1F, false, false, "", "", ""},
    };
    for (const UsesCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Both passes must advance the counter by the same amount, or labels after the PROC would
        // move; bytes and errors are compared for the final pass.
        for (uint8_t pass : {1, 255}) {
            run_state.current_pass = pass;
            pass_switches.cpu_mask = c.cpu;
            pass_switches.pmode = c.pmode;
            pass_switches.popad_workaround = c.popadbug;
            // Left at 1 from the previous round, this would make begin_procedure report a nested
            // procedure.
            pass_state.in_proc = 0;
            pass_state.code_counter = 0x100;
            pass_state.code_length = 0;
            console();
            line(c.line);
            begin_procedure();
            uint32_t saved = pass_state.code_counter - 0x100;
            emit_proc_epilogue();
            uint32_t restored = pass_state.code_counter - 0x100 - saved;
            std::string out = console();
            std::string errors;
            // Collects the numbers: "error " has six characters and the number three, so two
            // messages give a text such as "80h 21h".
            for (size_t at = out.find("error "); at != std::string::npos; at = out.find("error ", at + 1))
            {
                if (!errors.empty()) errors += ' ';
                errors.append(out, at + 6, 3);
            }
            EXPECT_EQ(saved, strlen(c.saves) ? (strlen(c.saves) + 1) / 3 : 0);
            EXPECT_EQ(restored, strlen(c.restores) ? (strlen(c.restores) + 1) / 3 : 0);
            if (pass == 255) {
                EXPECT_EQ(bytes(), std::string(c.saves) + (*c.saves && *c.restores ? " " : "") + c.restores);
                EXPECT_EQ(errors, c.errors);
            }
            // The procedure is open even when its USES list was refused, and placing the epilogue
            // does not close it; it records that a return was seen, which ENDP asks for.
            EXPECT_EQ(pass_state.in_proc, 1);
            EXPECT_EQ(run_state.ret_seen, 1);
        }
    }
}

TEST_F(ProcsStructsTest, UndefinedUsesEntryIsNamedOnTheConsole) {
    run_state.current_pass = 255;
    line("P PROC NEAR USES XX");
    begin_procedure();
    EXPECT_NE(console().find("Symbol not defined:  XX"), std::string::npos);
}

// More restore code than proc_epilogue holds: the entry that does not fit
// is refused (78h) with the rest of the list, so saves and restores pair up.
TEST_F(ProcsStructsTest, UsesListBeyondTheEpilogueIsRefused) {
    run_state.current_pass = 255;
    pass_switches.cpu_mask = 0x1F;
    line("P PROC NEAR USES EAX EBX ECX EDX ESI EDI EBP ESP EAX DS");
    begin_procedure();
    // EAX to ESP are eight entries of two bytes, prefix and push, so the counter moves by 16. The
    // second EAX is refused, and DS after it.
    EXPECT_EQ(pass_state.code_counter, 0x100u + 16);
    EXPECT_EQ(run_state.proc_epilogue_length, 16);
    EXPECT_NE(console().find("error 78h"), std::string::npos);
    pass_state.code_length = 0;
    emit_proc_epilogue();
    EXPECT_EQ(bytes(), "66 5C 66 5D 66 5F 66 5E 66 5A 66 59 66 5B 66 58");
}

TEST_F(ProcsStructsTest, ProcWithoutNearOrFarAndNestedProc) {
    run_state.current_pass = 255;
    line("P PROC");
    begin_procedure();
    EXPECT_NE(console().find("error 77h"), std::string::npos);
    // Missing NEAR or FAR is reported, but the procedure opens all the same, which is why the next
    // PROC counts as nested.
    EXPECT_EQ(pass_state.in_proc, 1);
    line("Q PROC NEAR USES AX");
    begin_procedure();
    EXPECT_NE(console().find("error 57h"), std::string::npos);
    EXPECT_EQ(pass_state.code_length, 0u);
    EXPECT_STREQ(run_state.proc_label, "Q");
}

TEST_F(ProcsStructsTest, EndpChecks) {
    run_state.current_pass = 255;
    line("MAIN PROC NEAR");
    begin_procedure();
    line("MAIN ENDP");
    end_procedure();
    EXPECT_NE(console().find("error 72h"), std::string::npos);
    EXPECT_EQ(pass_state.in_proc, 1);  // still open

    emit_proc_epilogue();   // as .NORET does
    line("OTHER ENDP");
    end_procedure();
    EXPECT_NE(console().find("error 93h"), std::string::npos);
    // A wrong label is reported but the procedure is closed anyway, unlike the missing return
    // above.
    EXPECT_EQ(pass_state.in_proc, 0);

    line(" ENDP");
    end_procedure();
    std::string out = console();
    EXPECT_NE(out.find("error 75h"), std::string::npos);
    EXPECT_EQ(out.find("error 93h"), std::string::npos);
}

TEST_F(ProcsStructsTest, LongProcLabelIsBoundedAndStillMatchesItsEndp) {
    run_state.current_pass = 255;
    std::string label(200, 'L');
    line((label + " PROC NEAR").c_str());
    begin_procedure();
    EXPECT_NE(console().find("error 11h"), std::string::npos);
    // The stored label is cut to the buffer, one byte being kept for the terminator. ENDP has to
    // compare within the same limit, or its 200 characters would not match and would give 93h.
    EXPECT_EQ(strlen(run_state.proc_label), (size_t)PROC_LABEL_SIZE - 1);
    emit_proc_epilogue();
    line((label + " ENDP").c_str());
    end_procedure();
    EXPECT_EQ(console().find("error"), std::string::npos);
}

// A later PROC without USES empties the epilogue: its RET restores nothing.
TEST_F(ProcsStructsTest, NextProcEmptiesTheEpilogue) {
    run_state.current_pass = 255;
    line("A PROC NEAR USES AX");
    begin_procedure();
    emit_proc_epilogue();
    end_procedure();
    line("B PROC NEAR");
    begin_procedure();
    pass_state.code_length = 0;
    emit_proc_epilogue();
    EXPECT_EQ(bytes(), "");
    // The flag stays 1 from procedure A, so it does not tell whether the open procedure has a
    // list.
    EXPECT_EQ(run_state.uses_given, 1);
}

// ---- structures ----

TEST_F(ProcsStructsTest, StructureRowsAndTheLabelTakenBack) {
    int before = symbol_state.symbol_count;
    define("POINT", " X WORD\nY WORD\n\n; comment\nPOINT ENDS\n");
    // One row for the structure and one per member. count_or_offset has two uses: the number of
    // members in the first row, the member's offset in the others.
    ASSERT_EQ(symbol_state.struct_count, 3);
    EXPECT_STREQ(structs[0].name, "POINT");
    EXPECT_EQ(structs[0].size, 4);
    EXPECT_EQ(structs[0].count_or_offset, 2);
    EXPECT_STREQ(structs[1].name, "X");
    EXPECT_EQ(structs[1].count_or_offset, 0);
    EXPECT_STREQ(structs[2].name, "Y");
    EXPECT_EQ(structs[2].count_or_offset, 2);
    EXPECT_EQ(symbol_state.symbol_count, before);      // the label is not a symbol
    EXPECT_STREQ(run_state.token_fields[1], "ENDS");  // left for the driver
    EXPECT_EQ(console().find("error"), std::string::npos);
}

TEST_F(ProcsStructsTest, UnionMembersShareAnOffset) {
    define("S", " UNION\n A DWORD\n B WORD\n ENDU\n C BYTE\n ENDS\n");
    ASSERT_EQ(symbol_state.struct_count, 4);
    // The union takes the size of its largest member, 4 for A, and C follows at offset 4: 4 + 1 =
    // 5. A flag of 1 marks the rows inside the union.
    EXPECT_EQ(structs[0].size, 5);
    EXPECT_EQ(structs[1].count_or_offset, 0);
    EXPECT_EQ(structs[1].flags, 1);
    EXPECT_EQ(structs[2].count_or_offset, 0);
    EXPECT_EQ(structs[2].flags, 1);
    EXPECT_EQ(structs[3].count_or_offset, 4);
    EXPECT_EQ(structs[3].flags, 0);
}

struct StructErrorCase {
    const char* body;
    const char* error;
    // Whether the rows stay in the table: a repeated member name or an open UNION is reported but
    // the structure is kept.
    bool entered;
};

TEST_F(ProcsStructsTest, StructureErrors) {
    const std::string long_member = " " + std::string(130, 'M') + " WORD\n ENDS\n";
    const StructErrorCase cases[] = {
        {" X WORD\n X BYTE\n ENDS\n", "1Fh", true},
        {" X TBYTE\n Y WORD\n ENDS\n", "1Dh", false},
        {" X WORD\n", "18h", false},
        {" UNION\n X WORD\n ENDS\n", "58h", true},
        {long_member.c_str(), "11h", false},
        // A structure may not pass 64 KB, inside a union or not.
        {" N DUP 65535\n M BYTE\n ENDS\n", "17h", false},
        {" N DUP 65535\n UNION\n M WORD\n ENDU\n ENDS\n", "17h", false},
    };
    for (const StructErrorCase& c : cases) {
        SCOPED_TRACE(c.body);
        // Frees the name S; a structure kept from the round before would make this one a second
        // definition.
        symbol_state.struct_count = 0;
        define("S", c.body);
        EXPECT_NE(console().find(std::string("error ") + c.error), std::string::npos);
        EXPECT_EQ(symbol_state.struct_count != 0, c.entered);
    }
}

TEST_F(ProcsStructsTest, SecondDefinitionAndMissingModel) {
    define("POINT", " X WORD\n ENDS\n");
    EXPECT_EQ(console().find("error"), std::string::npos);
    define("POINT", " X WORD\n ENDS\n");
    EXPECT_NE(console().find("error 26h"), std::string::npos);
    EXPECT_EQ(symbol_state.struct_count, 2);
    EXPECT_STREQ(run_state.line_text, "POINT STRUCT");  // the body is left to the driver

    // Done by hand, since define() would set the segment bit again. 7Ch is reported, yet the
    // structure is entered: two rows become four.
    pass_state.segment_state = 0;
    run_state.current_pass = 1;
    source_follows(" X WORD\n ENDS\n");
    line("LINE STRUCT");
    define_struct();
    EXPECT_NE(console().find("error 7Ch"), std::string::npos);
    EXPECT_EQ(symbol_state.struct_count, 4);
}

TEST_F(ProcsStructsTest, LongStructureNameIsRefused) {
    define(std::string(130, 'N').c_str(), " X WORD\n ENDS\n");
    EXPECT_NE(console().find("error 11h"), std::string::npos);
    EXPECT_EQ(symbol_state.struct_count, 0);
    // The body is read up to ENDS although nothing is entered; otherwise the member lines would be
    // left to be assembled as statements.
    EXPECT_STREQ(run_state.token_fields[1], "ENDS");
}

// Only the STRUCT line's own label is taken back: not a label the table
// refused, and nothing for a line without label.
TEST_F(ProcsStructsTest, TakesBackOnlyItsOwnLabel) {
    run_state.current_pass = 1;
    define_symbol("POINT", 0x100);
    // LAST gets the very value a label on the STRUCT line would get, 102h, so comparing values
    // alone cannot tell whose row is the last one.
    pass_state.code_counter = 0x102;
    define_symbol("LAST", 0x102);
    int count = symbol_state.symbol_count;
    define("POINT", " X WORD\n ENDS\n");  // POINT refused (1Eh): LAST stays
    EXPECT_EQ(symbol_state.symbol_count, count);
    EXPECT_TRUE(find_symbol("LAST"));
    define("", " Y WORD\n ENDS\n");
    EXPECT_EQ(symbol_state.symbol_count, count);
    EXPECT_TRUE(find_symbol("LAST"));
}

TEST_F(ProcsStructsTest, TableFullDropsTheStructure) {
    // Two free rows are one short: the structure needs its own row and two for the members. The
    // count returns to where it was, leaving no partial structure.
    symbol_state.struct_count = STRUCT_TABLE_SIZE - 2;
    define("S", " X WORD\n Y WORD\n ENDS\n");
    EXPECT_NE(console().find("error 10h"), std::string::npos);
    EXPECT_EQ(symbol_state.struct_count, STRUCT_TABLE_SIZE - 2);
}

TEST_F(ProcsStructsTest, FinalPassListsTheBodyAndChangesNothing) {
    define("POINT", " X WORD\n ENDS\n");
    run_state.current_pass = 255;
    // The body now has one member more; a third row would show that the final pass entered it.
    source_follows(" X WORD\n Y WORD\nPOINT ENDS\n NOP\n");
    line("POINT STRUCT");
    define_struct();
    EXPECT_EQ(symbol_state.struct_count, 2);
    EXPECT_STREQ(run_state.token_fields[1], "ENDS");
}

// ---- instances ----

TEST_F(ProcsStructsTest, InstanceDefinesMemberLabelsAndWritesZeros) {
    define("POINT", " X WORD\n Y WORD\n ENDS\n");
    // The label P1 and its first member share the address 200h; Y lies 2 bytes further at 202h,
    // and the instance moves the counter by 4.
    pass_state.code_counter = 0x200;
    line("P1 ST POINT");
    emit_struct_instance();
    EXPECT_EQ(pass_state.code_counter, 0x204u);
    ASSERT_TRUE(find_symbol("P1.X"));
    EXPECT_EQ(symbol_state.symbol_table[symbol_state.found_symbol].value, 0x200);
    ASSERT_TRUE(find_symbol("P1.Y"));
    EXPECT_EQ(symbol_state.symbol_table[symbol_state.found_symbol].value, 0x202);

    run_state.current_pass = 255;
    pass_state.code_counter = 0x200;
    line("P1 ST POINT");
    emit_struct_instance();
    EXPECT_EQ(bytes(), "00 00 00 00");
    line("P2 ST POINT USES \"AB\"");
    emit_struct_instance();
    EXPECT_EQ(bytes(), "41 42 00 00");
    // Text is stored in reading order and fitted to the member: ABC is cut to two bytes and Z is
    // filled up with a zero, without an error.
    line("P3 ST POINT USES \"ABC\",\"Z\"");
    emit_struct_instance();
    EXPECT_EQ(bytes(), "41 42 5A 00");
    EXPECT_EQ(console().find("error"), std::string::npos);
}

// Two UNION blocks side by side stay two unions: the instance's size and
// member addresses agree with the structure's size and member offsets.
TEST_F(ProcsStructsTest, NeighbouringUnionsStayApart) {
    define("S", " UNION\n A DWORD\n B WORD\n ENDU\n UNION\n C BYTE\n D WORD\n ENDU\n E BYTE\n"
                " UNION\n F BYTE\n ENDU\n ENDS\n");
    // The unions take 4 and 2 bytes, E one and the last union one, 8 in all. Merged into one, the
    // first two unions would take 4, and C and D would move from 104h to 100h.
    ASSERT_EQ(structs[0].size, 8);
    pass_state.code_counter = 0x100;
    line("I ST S");
    emit_struct_instance();
    EXPECT_EQ(pass_state.code_counter, 0x108u);
    const struct {
        const char* name;
        int64_t value;
    } labels[] = {{"I.A", 0x100}, {"I.B", 0x100}, {"I.C", 0x104}, {"I.D", 0x104}, {"I.E", 0x106}, {"I.F", 0x107}};
    for (const auto& l : labels) {
        ASSERT_TRUE(find_symbol(l.name)) << l.name;
        EXPECT_EQ(symbol_state.symbol_table[symbol_state.found_symbol].value, l.value) << l.name;
    }
    run_state.current_pass = 255;
    pass_state.code_counter = 0x100;
    // The value "Q" is not stored and 56h is reported, but the instance still fills its full size.
    line("I ST S USES 0,0,\"Q\"");
    emit_struct_instance();
    EXPECT_EQ(pass_state.code_counter, 0x108u);
    EXPECT_EQ(bytes(), "00 00 00 00 00 00 00 00");
    EXPECT_NE(console().find("error 56h"), std::string::npos);
}

// Members of eight bytes and more: the value's bytes beyond the eighth
// repeat its sign, and the range check (a negative value always fails it)
// never shifts by 64 bits or more.
TEST_F(ProcsStructsTest, WideMemberValues) {
    define("W", " Q QWORD\n B DUP 10\n ENDS\n");
    ASSERT_EQ(symbol_state.struct_count, 3);
    ASSERT_EQ(structs[0].size, 18);
    // Values are written low byte first: 1122334455667788H begins with 88, and -2 in ten bytes is
    // FE and nine FF. A failed range check counts an error, but the bytes are written.
    const struct {
        const char* line;
        const char* bytes;
        int errors;
    } cases[] = {
        {"I ST W USES 1122334455667788H,1", "88 77 66 55 44 33 22 11 01 00 00 00 00 00 00 00 00 00", 0},
        {"I ST W USES 7FFFFFFFFFFFFFFFH", "FF FF FF FF FF FF FF 7F 00 00 00 00 00 00 00 00 00 00", 0},
        {"I ST W USES -1,-2", "FF FF FF FF FF FF FF FF FE FF FF FF FF FF FF FF FF FF", 2},
    };
    run_state.current_pass = 255;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        pass_state.error_count = 0;
        line(c.line);
        emit_struct_instance();
        EXPECT_EQ(bytes(), c.bytes);
        EXPECT_EQ(pass_state.error_count, c.errors);
    }
}

TEST_F(ProcsStructsTest, DupMemberSizes) {
    // The size must be a number from 1 to 65535: zero, 70000 and a register give 17h, and no
    // operand at all gives 1Dh.
    const struct {
        const char* member;
        int size;  // 0: refused, the structure not entered
        const char* error;
    } cases[] = {
        {" N DUP 10\n", 10, ""}, {" N DUP 65535\n", 65535, ""}, {" N DUP 0\n", 0, "17h"},
        {" N DUP 70000\n", 0, "17h"}, {" N DUP AX\n", 0, "17h"}, {" N DUP\n", 0, "1Dh"},
        {" UNION\n N DUP 65535\n ENDU\n", 65535, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        symbol_state.struct_count = 0;
        define("S", std::string(c.member) + " ENDS\n");
        std::string out = console();
        if (c.size) {
            ASSERT_EQ(symbol_state.struct_count, 2);
            EXPECT_EQ(structs[0].size, c.size);
            EXPECT_EQ(out.find("error"), std::string::npos);
        } else {
            EXPECT_EQ(symbol_state.struct_count, 0);
            EXPECT_NE(out.find(std::string("error ") + c.error), std::string::npos);
        }
    }
}

TEST_F(ProcsStructsTest, UnknownStructureAndEmptyStructure) {
    define("EMPTY", " ENDS\n");
    run_state.current_pass = 255;
    line("X ST UNKNOWN");
    emit_struct_instance();
    EXPECT_NE(console().find("error 59h"), std::string::npos);
    line("Y ST EMPTY");
    emit_struct_instance();
    // Neither line moves the counter: the unknown structure is refused, and the other has no
    // members, so its size is 0.
    EXPECT_EQ(pass_state.code_counter, 0x100u);
    EXPECT_EQ(bytes(), "");
}

TEST_F(ProcsStructsTest, LongMemberLabelIsRefused) {
    define("S", " X BYTE\n ENDS\n");
    // With ".X" the name grows to 128 characters and is refused; the member's byte is still
    // counted, so the counter ends at 101h.
    std::string label(126, 'I');
    line((label + " ST S").c_str());
    emit_struct_instance();
    EXPECT_NE(console().find("error 11h"), std::string::npos);
    EXPECT_FALSE(find_symbol((label + ".X").c_str()));
    EXPECT_EQ(pass_state.code_counter, 0x101u);
}

// A union member in the table's last row: the test for "the next row"
// stops at the structure's end.
TEST_F(ProcsStructsTest, LastRowOfTheTableIsTheLastMember) {
    // The structure occupies the last two rows; a look at the row after the member would read past
    // the array.
    symbol_state.struct_count = STRUCT_TABLE_SIZE;
    StructEntry& head = structs[STRUCT_TABLE_SIZE - 2];
    strcpy(head.name, "S");
    head.size = 2;
    head.count_or_offset = 1;
    StructEntry& member = structs[STRUCT_TABLE_SIZE - 1];
    strcpy(member.name, "U");
    member.size = 2;
    member.flags = 1;
    // Gives the rows in front a different name, so the search for S goes through them to the end
    // of the table.
    for (int row = 0; row < STRUCT_TABLE_SIZE - 2; ++row) strcpy(structs[row].name, "FILL");
    run_state.current_pass = 255;
    line("I ST S");
    emit_struct_instance();
    EXPECT_EQ(pass_state.code_counter, 0x102u);
    EXPECT_EQ(bytes(), "00 00");
}

}  // namespace
