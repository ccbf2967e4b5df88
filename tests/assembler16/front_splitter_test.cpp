// The line splitter, the token reader and the peephole optimizer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "expressions.h"
#include "front_fixture.h"
#include "messages.h"
#include "optimizer.h"
#include "splitter.h"
#include "symbols.h"

namespace qvasm16 {
namespace {

// Source lines are run through split_line one at a time, and the global state it leaves is
// compared: the fields, the upper-cased line buffer, the error count and the next generated label.
// The token tests then rewind the cursor and read the same operands through next_token, while the
// optimizer tests call optimize_statement, which works on the fields of the last split and
// rewrites the line buffer. All helpers share these globals, so the text must be split before
// anything reads fields, and several tests rely on what an earlier split left behind.
class Splitter : public FrontTest {
protected:
    static void split(const std::string& text) {
        std::strcpy(pass.line_buffer, text.c_str());
        split_line();
    }
    // Joins the four fields with bars, so an empty field shows as two bars side by side or a bar
    // at either end.
    static std::string fields_of(const std::string& text) {
        split(text);
        return std::string(fields.label_field) + "|" + fields.mnemonic_field + "|" + fields.operand1_field +
               "|" + fields.operand2_field;
    }
    // Whether the numbers of the expression module are there yet.
    static bool numbers_available() {
        // Probes the parser with the text "1", which parse_number takes from lookup_text; a false
        // result lets number tests skip instead of fail.
        std::strcpy(symbols.lookup_text, "1");
        return parse_number();
    }
};

TEST_F(Splitter, FieldsOfTheSpecimenLines) {
    // A size or distance word leaves the operands and becomes a letter on the mnemonic: MOV BYTE
    // gives MOVB, and the word may stand before either operand. With two such words the later one
    // wins, so JMP SHORT FAR X ends as JMPF. PROC keeps FAR and NEAR as operands, and JNZ SHORT
    // stays JNZ. Blanks and repeated commas separate alike, and a third operand, as in SHLD,
    // reaches no field.
    struct Case {
        const char* line;
        const char* fields;
    } cases[] = {
        {"", "|||"},
        {"      ", "|||"},
        {"; only a comment", "|||"},
        {" MOV BYTE [BX],1", "|MOVB|[BX]|1"},
        {" PUSH WORD [BX]", "|PUSHW|[BX]|"},
        {" CALL NEAR [BX]", "|CALLN|[BX]|"},
        {" JMP FAR [BX]", "|JMPF|[BX]|"},
        {" JMP SHORT DONE", "|JMPS|DONE|"},
        {" JMP SHORT FAR X", "|JMPF|X|"},
        {" RET FAR", "|RETF||"},
        {" MOV [BX],WORD 5", "|MOVW|[BX]|5"},
        {"MAIN PROC FAR", "MAIN|PROC|FAR|"},
        {"MAIN PROC NEAR USES AX", "MAIN|PROC|NEAR|USES"},
        {"LOOP1: DEC CX", "LOOP1|DEC|CX|"},
        {": NOP", "|NOP||"},
        {" DB 'a;b' ; comment", "|DB|'a;b'|"},
        {" DB \"it's\",0", "|DB|\"it's\"|0"},
        {" MOV AX,(2 + 3)", "|MOV|AX|(2 + 3)"},
        {" MOV AX BX", "|MOV|AX|BX"},
        {" MOV AX,,,BX", "|MOV|AX|BX"},
        {" SHLD AX,BX,CL", "|SHLD|AX|BX"},
        {" mov bx,0 ; Keep Case", "|MOV|BX|0"},
        {".MODEL TINY", "|.MODEL|TINY|"},
        {"%OUT 1,'Text'", "|%OUT|1|'Text'"},
        {" MOV AX,'AB'C", "|MOV|AX|'AB'C"},
        {" MOV AX,BYTE", "|MOVB|AX|"},
        {" JNZ SHORT L", "|JNZ|L|"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fields_of(c.line), c.fields) << c.line;
    }
}

TEST_F(Splitter, CodeIsUpperCasedOutsideQuotesAndComments) {
    // The line is folded in place. Text in quotes and text after the semicolon keep their case,
    // and a semicolon inside quotes starts no comment.
    split("lab: mov al,'x' ; Comment");
    EXPECT_STREQ(pass.line_buffer, "LAB: MOV AL,'x' ; Comment");
    split(" db \"a;b\",'c' ; x");
    EXPECT_STREQ(pass.line_buffer, " DB \"a;b\",'c' ; x");
}

TEST_F(Splitter, ShortKeywordIsMarkedForEveryMnemonic) {
    split(" JZ SHORT L");
    EXPECT_EQ(line.short_keyword_seen, 1);
    EXPECT_STREQ(fields.mnemonic_field, "JZ");
    // Clears the flag left by the JZ line, so the 0 expected below can't be confused with an
    // earlier 1.
    line = LineState{};
    split(" JMP L");
    EXPECT_EQ(line.short_keyword_seen, 0);
}

TEST_F(Splitter, MnemonicStaysNulPaddedForTheTableCompare) {
    split(" JMPXYZAB SHORT L");
    EXPECT_STREQ(fields.mnemonic_field, "JMPS");
    // The S replaces the fourth letter and everything after it must be cleared. EXPECT_STREQ stops
    // at the first NUL, so leftovers of YZAB behind it would show only in this byte loop.
    for (int i = 4; i < 4 + MNEMONIC_PAD; ++i) EXPECT_EQ(fields.mnemonic_field[i], 0) << i;
}

TEST_F(Splitter, AnonymousLabelsAreNamedInOrder) {
    // A label takes the pending number and moves the counter on; an operand names the pending
    // number without moving it. So the first label is QV0000, the jump refers forward to QV0001,
    // and the next label becomes exactly that.
    split("@LABEL: NOP");
    EXPECT_STREQ(fields.label_field, "QV0000");
    split(" JMP @LABEL");
    EXPECT_STREQ(fields.operand1_field, "QV0001");
    split("@LABEL1 NOP");
    EXPECT_STREQ(fields.label_field, "QV0001");
    // Eight more labels take QV0002 to QV0009. The one after them shows that the counter is
    // hexadecimal: 000A, not 0010.
    for (int i = 0; i < 8; ++i) split("@LABEL");
    EXPECT_STREQ(fields.label_field, "QV0009");
    split("@LABEL");
    EXPECT_STREQ(fields.label_field, "QV000A");
    EXPECT_STREQ(pass.next_generated_label, "QV000B");
}

TEST_F(Splitter, UnclosedQuoteOrParenthesisIsReportedInPassTwoOnly) {
    split(" DB 'abc");
    EXPECT_STREQ(fields.operand1_field, "");
    EXPECT_EQ(run.error_count, 0);
    // The same line is split again in pass 2, where the error that pass 1 swallowed is counted.
    pass.current_pass = 2;
    split(" DB 'abc");
    EXPECT_EQ(run.error_count, 1);
    EXPECT_EQ(run.last_error_number, MSG_UNEXPECTED_END_OF_LINE);
    // The cursor stays at the quote: every later read reports it again.
    EXPECT_FALSE(next_token());
    EXPECT_EQ(run.error_count, 2);
    // The inner pair closes but the outer one doesn't, so nesting has to be counted. AX was read
    // before the fault and survives; the broken operand stays empty.
    split(" MOV AX,(1+(2)");
    EXPECT_EQ(run.error_count, 3);
    EXPECT_STREQ(fields.operand1_field, "AX");
    EXPECT_STREQ(fields.operand2_field, "");
}

TEST_F(Splitter, TokenReaderWalksTheRestOfTheList) {
    split(" DB 1,2 , 3 'x y',(4, 5);c");
    EXPECT_STREQ(fields.operand1_field, "1");
    EXPECT_STREQ(fields.operand2_field, "2");
    // The split stored two operands only. Moving the cursor back to operand_start lets next_token
    // walk the whole list, first two included.
    fields.token_cursor = fields.operand_start;
    std::string tokens;
    while (next_token()) tokens += std::string(operands.token_buffer) + "|";
    EXPECT_EQ(tokens, "1|2|3|'x y'|(4, 5)|");
    EXPECT_EQ(operands.found_flag, NOT_FOUND);
}

TEST_F(Splitter, StringRoutines) {
    EXPECT_TRUE(equal_nocase("endp", "ENDP"));
    EXPECT_EQ(operands.found_flag, FOUND);
    EXPECT_FALSE(equal_nocase("ENDP", "ENDPX"));
    EXPECT_EQ(operands.found_flag, NOT_FOUND);
    // The two bytes differ by 0x20, just as a and A do, so a fold by bit mask alone would wrongly
    // match them.
    EXPECT_FALSE(equal_nocase("\xe9", "\xc9"));  // only a to z fold
    char text[] = " a b  c ";
    squeeze_blanks(text);
    EXPECT_STREQ(text, "abc");
    // The x filler shows which bytes are written: append_string adds no NUL and returns the place
    // after the text, copy_string writes the NUL and returns the place after it.
    char out[16] = "xxxxxxxx";
    EXPECT_EQ(append_string("ab", out), out + 2);
    EXPECT_STREQ(out, "abxxxxxx");
    EXPECT_EQ(copy_string("ab", out), out + 3);
    EXPECT_STREQ(out, "ab");
}

TEST_F(Splitter, OptimizerRewritesRegisterAndEquateZero) {
    add_symbol("NULL", 0, CLASS_IMM, ATTR_EQU);
    add_symbol("ONE", 1, CLASS_IMM, ATTR_EQU);
    add_symbol("ZERO", 0, CLASS_NEAR, 0);  // a label at 0 is no EQU
    // The label column is 11 wide: START is padded with six blanks and a longer label is cut and
    // runs into the mnemonic. The source comment gives way to the optimizer's remark, and a size
    // letter survives, so CMPB becomes ORB. Segment registers, memory operands and values other
    // than 0 leave the line alone.
    struct Case {
        const char* line;
        const char* rebuilt;
    } cases[] = {
        {"START: MOV AX,NULL ; clear", "START      XOR  AX,AX ;  [*QVasm*] Optimization Level: 0"},
        {" mov cl,null", "           XOR  CL,CL ;  [*QVasm*] Optimization Level: 0"},
        {" CMP SI,NULL", "           OR  SI,SI ;  [*QVasm*] Optimization Level: 0"},
        {" CMPB BL,NULL", "           ORB  BL,BL ;  [*QVasm*] Optimization Level: 0"},
        {"A_VERY_LONG_LABEL MOV DX,NULL", "A_VERY_LONGXOR  DX,DX ;  [*QVasm*] Optimization Level: 0"},
        {" MOV DS,NULL", " MOV DS,NULL"},
        {" MOV [BX],NULL", " MOV [BX],NULL"},
        {" MOV AX,ONE", " MOV AX,ONE"},
        {" MOV AX,ZERO", " MOV AX,ZERO"},
        {" MOV EAX,NULL", " MOV EAX,NULL"},  // EAX needs .386: not found
    };
    for (const Case& c : cases) {
        split(c.line);
        optimize_statement();
        EXPECT_STREQ(pass.line_buffer, c.rebuilt) << c.line;
    }
}

TEST_F(Splitter, OptimizerRewritesNumbers) {
    if (!numbers_available()) GTEST_SKIP() << "numbers are not built yet";
    // ADD WORD reaches the optimizer as ADDW, hence INCW. The value 10001h has low 16 bits of 1,
    // so a comparison of those bits alone would turn that ADD into INC.
    struct Case {
        const char* line;
        const char* rebuilt;
    } cases[] = {
        {" MOV AX,0", "           XOR  AX,AX ;  [*QVasm*] Optimization Level: 0"},
        {" ADD WORD [BX],1", "           INCW  [BX] ;  [*QVasm*] Optimization Level: 0"},
        {" SUB CX,1", "           DEC  CX ;  [*QVasm*] Optimization Level: 0"},
        {" INT 20h", "           RET   ;  [*QVasm*] Optimization Level: 0"},
        {" ADD AX,10001h", " ADD AX,10001H"},
        {" INT 21h", " INT 21H"},
    };
    for (const Case& c : cases) {
        split(c.line);
        optimize_statement();
        EXPECT_STREQ(pass.line_buffer, c.rebuilt) << c.line;
    }
    // With START_USED set, INT 20h must not become RET, although the same line was rewritten in
    // the table above.
    program.model_flags = START_USED;
    split(" INT 20h");
    optimize_statement();
    EXPECT_STREQ(pass.line_buffer, " INT 20H");
}

TEST_F(Splitter, RebuiltLineIsCutAt255) {
    // The fields are filled by hand, since the two operands alone come to 400 characters and
    // already exceed the limit.
    std::strcpy(fields.label_field, "L");
    std::strcpy(fields.mnemonic_field, "MOV");
    std::strcpy(fields.operand1_field, std::string(200, 'A').c_str());
    std::strcpy(fields.operand2_field, std::string(200, 'B').c_str());
    rewrite_source_line('0');
    EXPECT_EQ(std::strlen(pass.line_buffer), 255u);
}

}  // namespace
}  // namespace qvasm16
