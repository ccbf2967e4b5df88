// Tests of the line tokenizer and the peephole optimizer's field rewrites.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "assembler_fixture.h"
#include "keywords.h"
#include "optimizer.h"
#include "tokenizer.h"

namespace {

using Fields = std::vector<std::string>;

// Each test puts a source line into run_state.line_text, runs the tokenizer and compares the
// resulting fields: 0 for the label, 1 for the mnemonic, the operands after them. Label counters
// and equates live in shared state and carry over from one call to the next, so the order of calls
// within a test matters. The substitution of equates is also checked against a deliberately simple
// model on pseudo-random lines. The remaining tests cover size limits, the keyword codes kept
// beside the fields, and what the optimizer leaves unchanged.
class TokenizerTest : public AssemblerTest {
protected:
    // Tokenizes `line`; the fields up to the last non-empty one.
    Fields tokenize(const char* line, bool fold = true) {
        snprintf(run_state.line_text, sizeof run_state.line_text, "%s", line);
        tokenize_line(fold);
        Fields out;
        // Stays -1 when every field is empty, so such a line gives an empty list. Empty fields
        // before the last filled one are kept, which makes a missing label show up as a leading
        // "".
        int last = -1;
        for (int i = 0; i < TOKEN_FIELD_COUNT; ++i)
            if (run_state.token_fields[i][0]) last = i;
        for (int i = 0; i <= last; ++i) out.push_back(run_state.token_fields[i]);
        return out;
    }
};

struct FieldCase {
    const char* line;
    Fields fields;
};

TEST_F(TokenizerTest, SplitsLinesIntoFields) {
    // A word in the first column is a label even without a colon, so an unindented db lands in
    // field 0, while names starting with "." or "%" go to field 1. Blanks vanish inside brackets
    // but survive inside parentheses, a blank after a closing bracket starts a new field, and
    // doubled commas leave no empty operand. Quotes, parentheses and brackets left open run to the
    // end of the line.
    const FieldCase cases[] = {
        {"LABEL1: MOV AX,BX", {"LABEL1", "MOV", "AX", "BX"}},
        {"   LABEL1: MOV AX,BX", {"LABEL1", "MOV", "AX", "BX"}},
        {" ES: MOV AX,[BX]", {"", "ES:", "MOV", "AX", "[BX]"}},
        {".MODEL TINY", {"", ".MODEL", "TINY"}},
        {"%OUT text", {"", "%OUT", "TEXT"}},
        {" db 'Hello, world',0", {"", "DB", "'Hello, world'", "0"}},
        {"db 'Hello, world',0", {"DB", "'Hello, world'", "0"}},
        {" mov al,'a'", {"", "MOV", "AL", "'a'"}},
        {" mov al,a", {"", "MOV", "AL", "A"}},
        {" mov ax,[ bx + si ]", {"", "MOV", "AX", "[BX+SI]"}},
        {" mov ax,(1 + 2)", {"", "MOV", "AX", "(1 + 2)"}},
        {" mov ax,('x' + (y))", {"", "MOV", "AX", "('x' + (Y))"}},
        {" mov ax,[bx] +2", {"", "MOV", "AX", "[BX]", "+2"}},
        {" mov ax,[bx][si] +2", {"", "MOV", "AX", "[BX][SI]", "+2"}},
        {" mov ax,[bx]+[ si ] x", {"", "MOV", "AX", "[BX]+[SI]", "X"}},
        {" mov ax,,bx", {"", "MOV", "AX", "BX"}},
        {" mov ax,bx;comment", {"", "MOV", "AX", "BX"}},
        {" db 'abc", {"", "DB", "'abc"}},
        {" mov ax,(1 + (2)", {"", "MOV", "AX", "(1 + (2)"}},
        {" mov ax,[bx", {"", "MOV", "AX", "[BX"}},
        {"  NAME EQU 5", {"NAME", "EQU", "5"}},
        {"X EQU 1,2", {"X", "EQU", "1", "2"}},
        {"   ; only a comment", {}},
        {"      ", {}},
    };
    for (const FieldCase& c : cases) EXPECT_EQ(tokenize(c.line), c.fields) << c.line;
}

TEST_F(TokenizerTest, FoldsSizeAndDistanceKeywords) {
    // The keyword's first letter is appended to the mnemonic and the keyword's field disappears,
    // so BYTE makes MOV into MOVB and FAR makes CALL into CALLF. The second operand may carry the
    // keyword too, as in [BX],WORD 1. A trailing keyword and the FAR of PROC stay where they are.
    const FieldCase cases[] = {
        {" MOV BYTE [BX],1", {"", "MOVB", "[BX]", "1"}},
        {" MOV [BX],WORD 1", {"", "MOVW", "[BX]", "1"}},
        {" FADD QWORD [SI]", {"", "FADDQ", "[SI]"}},
        {" CALL FAR X", {"", "CALLF", "X"}},
        {" CALL NEAR X", {"", "CALLN", "X"}},
        {" JMP SHORT L1", {"", "JMPS", "L1"}},
        {" JMP L1 SHORT", {"", "JMP", "L1", "SHORT"}},
        {"P PROC FAR", {"P", "PROC", "FAR"}},
        {" MOV AX,[BX],BYTE", {"", "MOV", "AX", "[BX]", "BYTE"}},
    };
    for (const FieldCase& c : cases) EXPECT_EQ(tokenize(c.line), c.fields) << c.line;
    EXPECT_EQ(tokenize(" MOV BYTE [BX],1", false), (Fields{"", "MOV", "BYTE", "[BX]", "1"}));

    // A conditional jump keeps its mnemonic, so the request for the short form is passed on in a
    // flag instead.
    tokenize(" JZ SHORT L1");
    EXPECT_STREQ(run_state.token_fields[1], "JZ");
    EXPECT_TRUE(line_state.short_jump_requested);
}

TEST_F(TokenizerTest, NamesGeneratedAndAnonymousLabels) {
    EXPECT_EQ(tokenize("@LABEL NOP")[0], "QV0000");
    EXPECT_EQ(tokenize("@LABEL NOP")[0], "QV0001");
    EXPECT_STREQ(pass_switches.last_generated_label, "QV0001");
    // Anonymous labels have their own counter, which starts at 0 although two @LABEL names were
    // already handed out.
    EXPECT_EQ(tokenize("@@:")[0], "_QV00000000");
    EXPECT_EQ(tokenize("@@: NOP")[0], "_QV00000001");
    // With labels 0 and 1 defined, @B names the last one and @F the one still to come. The next
    // "@@:" must then receive that same number 2, or the forward jump would point nowhere.
    EXPECT_EQ(tokenize(" JMP @B")[2], "_QV00000001");
    EXPECT_EQ(tokenize(" JMP @F")[2], "_QV00000002");
    EXPECT_EQ(pass_state.forward_label_pending, 2);
    EXPECT_EQ(tokenize("@@:")[0], "_QV00000002");
    // Indented, "@@:" is an ordinary label.
    EXPECT_EQ(tokenize("  @@: NOP")[0], "@@");
}

TEST_F(TokenizerTest, GeneratedLabelNamesPastQV9999StayWhole) {
    pass_state.generated_label_count = 10000;
    // Four digits are a minimum width and not a limit. The name now has seven characters, so the
    // copy in last_generated_label needs eight bytes with its NUL.
    EXPECT_EQ(tokenize("@LABEL")[0], "QV10000");
    EXPECT_STREQ(pass_switches.last_generated_label, "QV10000");
    pass_state.generated_label_count = 65535;
    EXPECT_EQ(tokenize("@LABEL")[0], "QV65535");
    EXPECT_STREQ(pass_switches.last_generated_label, "QV65535");
}

TEST_F(TokenizerTest, BackwardLabelWithoutAnyLabelIsRefusedInTheFinalPass) {
    run_state.current_pass = 255;
    EXPECT_EQ(tokenize(" JMP @B")[2], "@B");
    EXPECT_EQ(pass_state.error_count, 1);
    run_state.current_pass = 1;
    // A count above zero is not enough for @B to resolve. The operand keeps its text, and this
    // time the error is counted in pass 1 as well.
    pass_state.anon_label_count = 1;  // an "@@:" before the last PROC
    EXPECT_EQ(tokenize(" JMP @B")[2], "@B");
    EXPECT_EQ(pass_state.error_count, 2);
}

TEST_F(TokenizerTest, SubstitutesTextEquatesOnWholeNames) {
    define_predefined_equate("X", "5");
    // Dots and underscores belong to names, so .X and X_ do not match X. A field that begins with
    // a quote is left alone, but a quoted letter inside parentheses is replaced, without regard to
    // case. Labels and the operand of .IFDEF keep the name itself.
    const FieldCase cases[] = {
        {" MOV AX,X", {"", "MOV", "AX", "5"}},
        {" MOV AX,XY", {"", "MOV", "AX", "XY"}},
        {" MOV AX,.X", {"", "MOV", "AX", ".X"}},
        {" MOV AX,X_", {"", "MOV", "AX", "X_"}},
        {" MOV AX,[X+2]", {"", "MOV", "AX", "[5+2]"}},
        {" DB 'X'", {"", "DB", "'X'"}},
        {" MOV AX,('x')", {"", "MOV", "AX", "('5')"}},
        {".IFDEF X", {"", ".IFDEF", "X"}},
        {"X: NOP", {"X", "NOP"}},
    };
    for (const FieldCase& c : cases) EXPECT_EQ(tokenize(c.line), c.fields) << c.line;
}

TEST_F(TokenizerTest, ExpandsOnlyEquatesFurtherDownTheTable) {
    define_predefined_equate("B", "7");
    define_predefined_equate("A", "B");
    define_predefined_equate("C", "A");
    // C's text names A, which is defined before C: not expanded again.
    EXPECT_EQ(tokenize(" MOV AX,C")[3], "A");
    // A's text names B, defined before A: stays B.
    EXPECT_EQ(tokenize(" MOV AX,A")[3], "B");
    // D stands before E in the table, so the E brought in by D's text is still ahead of the scan
    // and becomes 8.
    define_predefined_equate("D", "E");
    define_predefined_equate("E", "8");
    EXPECT_EQ(tokenize(" MOV AX,D")[3], "8");
}

TEST_F(TokenizerTest, SubstitutesNamesThatAreNoPlainWords) {
    define_predefined_equate("X", "2");
    define_predefined_equate("A-B", "1");
    define_predefined_equate("Y", "A-B");
    // In table order, X gives (A-B+2+Y), A-B gives (1+2+Y), and Y brings in A-B again, too late to
    // be expanded.
    EXPECT_EQ(tokenize(" MOV AX,(A-B+X+Y)")[3], "(1+2+A-B)");
    // The C directly before A-B can belong to a name, so the match is not a whole one.
    EXPECT_EQ(tokenize(" MOV AX,CA-B")[3], "CA-B");
}

// The substitution rule applied the plain way: every equate of the table in
// slot order, each over the whole field, matched without regard to case
// between characters that cannot belong to a name.
bool is_name_character(char c) { return isalnum((unsigned char)c) || c == '.' || c == '@' || c == '_'; }

// Works on its own copy of the field. Going through the slots once, in ascending order, is what
// keeps a text from being expanded by an equate that lies earlier in the table.
std::string substitute_by_rule(std::string field) {
    for (int slot = PREDEFINED_COUNT; slot < symbol_state.symbol_count; ++slot) {
        if (!(symbol_state.symbol_table[slot].attr & ATTR_EQU)) continue;
        const std::string name = symbol_state.symbol_table[slot].name, text = symbol_equate_text(slot);
        for (size_t i = 0; i + name.size() <= field.size();) {
            // The neighbours are read from the field as already changed, so text inserted by an
            // earlier replacement counts as context too.
            bool whole = (i == 0 || !is_name_character(field[i - 1])) &&
                         (i + name.size() == field.size() || !is_name_character(field[i + name.size()]));
            bool same = true;
            for (size_t j = 0; j < name.size(); ++j)
                same = same && toupper((unsigned char)field[i + j]) == toupper((unsigned char)name[j]);
            if (whole && same) {
                field.replace(i, name.size(), text);
                // Skipping the inserted text keeps an equate from expanding itself; with C_
                // defined as A+C_, rescanning would never end.
                i += text.size();
            } else {
                ++i;
            }
        }
    }
    return field;
}

// Random lines against random tables of equates, with and without names
// that are no plain upper-case words: each field ends up as the plain rule
// gives it from the line's fields before substitution.
TEST_F(TokenizerTest, SubstitutionAgreesWithThePlainRule) {
    static const char alphabet[] = "ABCab_.1@+() ,'";
    static const char* const plain_names[] = {"A", "B", "AB", "A.B", "_A", "B1", "1", "ABC", "C_"};
    static const char* const other_names[] = {"a", "A+B", "(B"};
    // A fixed seed makes each run build the same tables and lines, so a failure can be repeated.
    uint32_t seed = 777;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        // The upper half is used because the low bits of such a generator repeat after short
        // periods.
        return (seed >> 16) % n;
    };
    for (int table = 0; table < 24; ++table) {
        // Every table needs clean assembler state. Tearing down before setting up also leaves the
        // fixture set up once at the end, as the framework's own TearDown expects.
        TearDown();
        SetUp();
        // A label made an equate after later ones (EQU of a defined label)
        // stands before them in the table.
        bool late = table % 3 == 0;
        // Reserves an early slot for C_ as a plain label. It becomes an equate only after the
        // other names are in, and the loop skips C_ in these tables so that it is not converted
        // sooner.
        if (late) define_symbol("C_", 0);
        for (const char* name : plain_names) {
            std::string text;
            for (uint32_t i = 0, n = 1 + next(6); i < n; ++i) text += "AB1+._ab"[next(8)];
            if (next(3) == 0 && !(late && strcmp(name, "C_") == 0)) define_predefined_equate(name, text.c_str());
        }
        if (late) define_predefined_equate("C_", "A+C_");
        // Every second table adds names with lower-case letters or operators, which cannot be
        // found by looking up whole upper-case words.
        if (table % 2)
            for (const char* name : other_names) define_predefined_equate(name, "B+a");
        for (int round = 0; round < 60; ++round) {
            std::string line = next(2) ? " " : "";
            for (uint32_t i = 0, n = next(60); i < n; ++i) line += alphabet[next(sizeof alphabet - 1)];
            snprintf(run_state.line_text, sizeof run_state.line_text, "%s", line.c_str());
            // The line is tokenized once for the verdict and again for its fields. A false result
            // without a counted error does not count as a refusal.
            bool refused = !tokenize_line(true) && pass_state.error_count > 0;  // 61h
            Fields got = tokenize(line.c_str());
            // The fields as they stand before substitution: the same line
            // with every equate hidden.
            std::vector<uint16_t> hidden;
            // Clearing the flag hides an equate while its row stays in place, so slot order is
            // unchanged when the flags are put back.
            for (int s = PREDEFINED_COUNT; s < symbol_state.symbol_count; ++s)
                if (symbol_state.symbol_table[s].attr & ATTR_EQU) hidden.push_back((uint16_t)s), symbol_state.symbol_table[s].attr &= ~ATTR_EQU;
            Fields expected = tokenize(line.c_str());
            for (uint16_t s : hidden) symbol_state.symbol_table[s].attr |= ATTR_EQU;
            symbol_indexes.equate_slots_valid = false;  // the list of equates was made while they were hidden
            bool too_long = false;
            // Field 0 is skipped because labels are not substituted. A field must stay below
            // TOKEN_FIELD_SIZE since its NUL needs a byte as well.
            for (size_t f = 1; f < expected.size(); ++f) {
                if (!expected[f].empty() && expected[f][0] != '\'') expected[f] = substitute_by_rule(expected[f]);
                too_long = too_long || expected[f].size() >= TOKEN_FIELD_SIZE;
            }
            EXPECT_EQ(refused, too_long) << line;
            if (!too_long) {
                EXPECT_EQ(got, expected) << "table " << table << ": " << line;
            }
            // The next round reads this count to decide whether its line was refused.
            pass_state.error_count = 0;
        }
    }
}

TEST_F(TokenizerTest, RefusesOverlongFieldsAndTooManyFields) {
    // One character too many: a field holds 1023 characters and a NUL, as the accepted line below
    // shows.
    std::string line = " DB " + std::string(1024, 'A');
    snprintf(run_state.line_text, sizeof run_state.line_text, "%s", line.c_str());
    EXPECT_FALSE(tokenize_line(true));
    EXPECT_EQ(pass_state.error_count, 1);

    line = " DB " + std::string(1023, 'A');
    snprintf(run_state.line_text, sizeof run_state.line_text, "%s", line.c_str());
    EXPECT_TRUE(tokenize_line(true));

    // The source field is short, but substitution would make it 600 + 1 + 600 = 1201 characters,
    // so the limit must also be enforced while the text grows.
    define_predefined_equate("LONG", std::string(600, '9').c_str());
    snprintf(run_state.line_text, sizeof run_state.line_text, " DB LONG+LONG");
    EXPECT_FALSE(tokenize_line(true));
    EXPECT_EQ(pass_state.error_count, 2);

    run_state.current_pass = 255;
    line = " DB";
    // DB takes field 1 and the operands start at 2, so 127 of them would run from 2 to 128.
    for (int i = 0; i < 127; ++i) line += " 1";
    snprintf(run_state.line_text, sizeof run_state.line_text, "%s", line.c_str());
    EXPECT_FALSE(tokenize_line(true));  // field 128 would be needed
    EXPECT_EQ(pass_state.error_count, 3);
}

TEST_F(TokenizerTest, LabelsAtBAndFAreUnreachable) {
    run_state.current_pass = 255;
    tokenize("@F: NOP");
    EXPECT_EQ(pass_state.diagnostic_count, 1);
}

// The optimizer's rewrites need the literal reader; here only the forms that
// it refuses without one are checked: nothing changes.
TEST_F(TokenizerTest, OptimizerLeavesOtherFormsAlone) {
    tokenize(" MOV AL,0");
    optimize_line();
    EXPECT_STREQ(run_state.token_fields[1], "MOV");
    tokenize(" PUSH AX");
    optimize_line();
    EXPECT_STREQ(run_state.token_fields[1], "PUSH");
}

// Every field in use carries the code of its own text, whatever moved,
// folded, substituted or rewrote it; the code table gives each keyword its
// code and nothing else a code.
TEST_F(TokenizerTest, FieldsCarryTheCodesOfTheirTexts) {
    auto codes_agree = [](const char* line) {
        // All fields are checked, not just the filled ones, so a code left behind by a longer line
        // is noticed. The first mismatch ends the check, giving at most one failure per call.
        for (int f = 0; f < TOKEN_FIELD_COUNT; ++f)
            if (run_state.token_keywords[f] != keyword_code(run_state.token_fields[f])) {
                ADD_FAILURE() << line << ": field " << f << " '" << run_state.token_fields[f] << "'";
                return;
            }
    };
    // These equates turn into keywords only through substitution, K as an operand and _E as the
    // mnemonic, so codes taken from the source text would be wrong.
    define_predefined_equate("K", "OFFSET");
    define_predefined_equate("_E", "EQU");
    const char* const lines[] = {
        "X EQU 5",        " X EQU 5",        "LBL: ENDP",          " MOV AX,OFFSET LBL", " MOV AX,K LBL",
        "Y _E 3",         " JMP SHORT X",    " MOV WORD [BX],LOW X", "COMMENT *",        " .END START",
        "INCBIN 'A.BIN'", " DW %DATA,%CODE", "P PROC FAR",         " MOV AX,0",         " SUB BX,1",
    };
    for (const char* line : lines) {
        tokenize(line);
        // Checking both before and after the optimizer shows which of the two steps left a stale
        // code.
        codes_agree(line);
        optimize_line();
        codes_agree(line);
    }
    EXPECT_EQ(keyword_code("OFFSET"), Keyword::OFFSET);
    EXPECT_EQ(keyword_code(".END"), Keyword::END);
    EXPECT_EQ(keyword_code("%STACK"), Keyword::SEG_STACK);
    // Near misses: one letter more or less, lower case, a missing dot and the bare prefix must not
    // get a code.
    for (const char* other : {"", "OFFSETS", "OFFSE", "offset", "END", ".ENDIF", "LOWX", "S", "%"})
        EXPECT_EQ(keyword_code(other), Keyword::NONE) << other;
}

// Lines of arbitrary bytes drawn from the characters the rules act on, up to
// the longest line, with equates that grow the fields: every field stays
// NUL-terminated within its bounds (the sanitizer build checks the writes).
TEST_F(TokenizerTest, ArbitraryLinesStayInBounds) {
    // Four A's joined by plus signs already give 4 * 300 + 3 = 1203 characters, more than a field
    // holds, so many lines hit the limit during substitution.
    define_predefined_equate("A", std::string(300, 'B').c_str());
    define_predefined_equate("B", "A A");
    static const char alphabet[] = " ,;'\"()[]:.%@ABab09\t\x01";
    uint32_t seed = 12345;
    for (int round = 0; round < 400; ++round) {
        // After the shift only 24 bits remain, so the cast cannot turn negative and the length
        // lies between 0 and MAX_LINE_LENGTH inclusive.
        int len = (int)((seed = seed * 1103515245u + 12345u) >> 8) % (MAX_LINE_LENGTH + 1);
        for (int i = 0; i < len; ++i) {
            seed = seed * 1103515245u + 12345u;
            run_state.line_text[i] = alphabet[(seed >> 16) % (sizeof alphabet - 1)];
        }
        run_state.line_text[len] = '\0';
        // The pass alternates every round and folding is off every third one, so all four
        // combinations occur.
        run_state.current_pass = round % 2 ? 255 : 1;
        tokenize_line(round % 3 != 0);
        // strnlen returns TOKEN_FIELD_SIZE when it finds no NUL, so a smaller result proves the
        // field is terminated. The tokenizer's verdict is ignored because refused lines must
        // satisfy this too.
        for (int f = 0; f < TOKEN_FIELD_COUNT; ++f)
            ASSERT_LT(strnlen(run_state.token_fields[f], TOKEN_FIELD_SIZE), (size_t)TOKEN_FIELD_SIZE);
    }
}

}  // namespace
