// Tests of the source reader (logical lines, continuations, line numbers)
// and of the conditional-assembly stack.
#include <cstdio>
#include <string>
#include <vector>

#include "assembler_fixture.h"
#include "source.h"
#include "tokenizer.h"

namespace {

// Reader tests place their text in include_stack[0] and let read_source_line fill line_text. Tests
// of conditionals skip the reader and write line_text themselves.
class SourceTest : public AssemblerTest {
protected:
    void TearDown() override {
        // The text belongs to body, so the pointer is taken out before the base class cleans up.
        run_state.include_stack[0].text = nullptr;
        AssemblerTest::TearDown();
    }
    // Makes a string the current source, read from its start. The line counter begins at 0, so the
    // first line read has number 1. The size is passed on its own, which lets the text contain a
    // zero byte.
    void open_text(const std::string& text) {
        body = text;
        run_state.include_stack[0].text = body.data();
        run_state.include_stack[0].size = body.size();
        run_state.include_stack[0].next = 0;
        run_state.include_stack[0].line = 0;
    }
    // Owns the characters that include_stack[0] points to, so it must not change while lines are
    // still being read.
    std::string body;
    // The number is the line counter after the read, so a joined line carries the number of its
    // last physical line. The defaulted comparison lets a test compare whole vectors.
    struct Line {
        std::string text;
        int number;
        bool operator==(const Line&) const = default;
    };
    // Reads until read_source_line returns a negative number, copying line_text each time because
    // the next read overwrites it.
    std::vector<Line> read_all(const std::string& text) {
        open_text(text);
        std::vector<Line> lines;
        while (read_source_line() >= 0) lines.push_back({run_state.line_text, run_state.include_stack[0].line});
        return lines;
    }
    // Runs one conditional directive line; true when it was one.
    bool directive(const char* line) {
        // process_conditional works on the tokenized line, so the text has to be stored and
        // tokenized first.
        snprintf(run_state.line_text, sizeof run_state.line_text, "%s", line);
        tokenize_line(true);
        return process_conditional();
    }
};

TEST_F(SourceTest, ReadsLogicalLines) {
    using L = std::vector<Line>;
    EXPECT_EQ(read_all(" mov ax,\\\n   bx\n"), (L{{" mov ax,bx", 2}}));
    // A backslash inside a comment does not continue the line. In the next case the semicolon is
    // quoted, so it starts no comment and the backslash after it does join.
    EXPECT_EQ(read_all(" db 'it''s' ;x\\\nnext\n"), (L{{" db 'it''s' ;x\\", 1}, {"next", 2}}));
    EXPECT_EQ(read_all(" db \"a;b\" \\\n c\n"), (L{{" db \"a;b\" c", 2}}));
    EXPECT_EQ(read_all(" db '\\'\n"), (L{{" db '\\'", 1}}));
    EXPECT_EQ(read_all("a\\\n\tb\n"), (L{{"a b", 2}}));  // a tab after the join stays, as a blank
    // The length 9 is needed because a string built from the literal alone would end at the zero
    // byte. That byte and the tab both come out as blanks.
    EXPECT_EQ(read_all(std::string("a\r\n\tb\0c\r\n", 9)), (L{{"a", 1}, {" b c", 2}}));
    // Empty lines are not returned but still count, hence 3 for the first result. A line of blanks
    // is returned, and so is a last line without a line end.
    EXPECT_EQ(read_all("\n\n  \nlast"), (L{{"  ", 3}, {"last", 4}}));
    EXPECT_EQ(read_all("x\\"), (L{{"x", 2}}));  // a continuation into the end of the file
}

// 5000 characters come back as 4095 and 905. The second piece raises the line counter although the
// source has one physical line, and both line symbols follow it.
TEST_F(SourceTest, SplitsPhysicalLinesLongerThanTheBuffer) {
    std::vector<Line> lines = read_all(std::string(5000, 'x') + "\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text.size(), 4095u);
    EXPECT_EQ(lines[1].text.size(), 905u);
    EXPECT_EQ(lines[1].number, 2);
    EXPECT_EQ(symbol_state.symbol_table[SLOT_LINE].value, 2);
    EXPECT_EQ(symbol_state.symbol_table[SLOT_PCT_LINE].value, 2);
}

// A line of exactly the buffer's length ends there: its line end is read
// as an empty line of its own, which counts. A CR inside a line is dropped.
TEST_F(SourceTest, LinesAtTheBufferLength) {
    using L = std::vector<Line>;
    const std::string full(4095, 'x'), short_one(4094, 'y');
    EXPECT_EQ(read_all(full + "\nnext\n"), (L{{full, 1}, {"next", 3}}));
    EXPECT_EQ(read_all(short_one + "\nnext\n"), (L{{short_one, 1}, {"next", 2}}));
    // Carriage returns take no room in the buffer: 4094 characters and two of them would pass
    // 4095, yet the line is not split.
    EXPECT_EQ(read_all(short_one + "\r\r\nnext"), (L{{short_one, 1}, {"next", 2}}));
    EXPECT_EQ(read_all("a\rb\n"), (L{{"ab", 1}}));
}

TEST_F(SourceTest, EmptyLinesGiveAddressLinesInTheFinalPassListing) {
    run_state.list_file = platform_open_file("t.lst", "w+b");
    run_options.listing_requested = true;
    run_state.current_pass = 255;
    pass_state.code_counter = 0x123;
    read_all("\n\nx\n");
    // The two empty lines each give a line with the address 0123. The reader adds nothing for the
    // line holding x.
    EXPECT_EQ(contents(run_state.list_file), "\n0123   \n0123   ");
}

// The second * on the opening line does not close the block. The first following line that
// contains one does, wherever it stands, and it remains in line_text. A COMMENT without a
// delimiter returns false and reports one error.
TEST_F(SourceTest, CommentBlocksEndAtTheLineHoldingTheDelimiter) {
    open_text("text * still\nx\n*\nafter\n");
    strcpy(run_state.line_text, "COMMENT * opening line holds * too");
    tokenize_line(true);
    EXPECT_TRUE(skip_comment_block());
    EXPECT_STREQ(run_state.line_text, "text * still");
    open_text("no delimiter\n");
    strcpy(run_state.line_text, " COMMENT");
    tokenize_line(true);
    EXPECT_FALSE(skip_comment_block());
    EXPECT_EQ(pass_state.error_count, 1);
}

// A letter delimiter is the upper-case letter of the tokenized line; the
// closing line is searched whole, however long.
TEST_F(SourceTest, CommentDelimiterIsSearchedAsTokenizedInTheWholeLine) {
    open_text("lower x does not close\n" + std::string(290, '-') + "X rest\nafter\n");
    strcpy(run_state.line_text, " COMMENT x");
    tokenize_line(true);
    EXPECT_TRUE(skip_comment_block());
    EXPECT_EQ(run_state.include_stack[0].line, 2);
    // 290 dashes and the six characters of "X rest" make 296, so the closing line is kept whole.
    EXPECT_EQ(strlen(run_state.line_text), 296u);
}

// A level that starts on goes off and on again with two .ELSE lines. One that starts off goes on
// with the first and stays on with the second, since -1 and -2 both count as on.
TEST_F(SourceTest, ElseTogglesAndEndifCloses) {
    define_predefined_equate("_QVASM_", "1");
    EXPECT_TRUE(directive(".IFDEF _QVASM_"));
    EXPECT_TRUE(conditional_level_on());
    EXPECT_TRUE(directive(".ELSE"));
    EXPECT_FALSE(conditional_level_on());
    EXPECT_TRUE(directive(".ELSE"));
    EXPECT_TRUE(conditional_level_on());
    EXPECT_TRUE(directive(".ENDIF"));
    EXPECT_EQ(pass_state.cond_depth, 0);

    EXPECT_TRUE(directive(".IFDEF NOTHING"));
    EXPECT_TRUE(directive(".ELSE"));
    EXPECT_TRUE(directive(".ELSE"));
    EXPECT_TRUE(conditional_level_on());  // 0, -1, -2: on after the first .ELSE
    // Levels inside an off level stay off whatever their condition.
    EXPECT_TRUE(directive(".ENDIF"));
    EXPECT_TRUE(directive(".IFNDEF _QVASM_"));
    // This condition is true by itself, but the level around it is off, so neither it nor its
    // .ELSE may turn on.
    EXPECT_TRUE(directive(".IFNDEF NOTHING"));
    EXPECT_FALSE(conditional_level_on());
    EXPECT_TRUE(directive(".ELSE"));
    EXPECT_FALSE(conditional_level_on());
    EXPECT_FALSE(directive(".IFX"));
}

// .IF, .IFE and .IFNE compare all 64 bits; .IFA, .IFB, .IFEA and .IFEB the
// low 32 bits as signed numbers.
TEST_F(SourceTest, ValueConditionsCompareAsTheirDirectiveSays) {
    const struct {
        const char* line;
        bool on;
    } cases[] = {
        {".IF 0", false},                    {".IF 100000000h", true},
        {".IFE 5,5", true},                  {".IFE 100000000h,0", false},
        {".IFNE 100000000h,0", true},        {".IFNE 7,7", false},
        {".IFA 1,0", true},                  {".IFA 0FFFFFFFFh,0", false},
        {".IFA 100000001h,1", false},        {".IFB 0FFFFFFFFh,0", true},
        {".IFB 0,0", false},                 {".IFEA 0,0", true},
        {".IFEA 0FFFFFFFFh,0", false},       {".IFEB 0,0", true},
        {".IFEB 1,0", false},                {".IFEB 80000000h,7FFFFFFFh", true},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(directive(c.line)) << c.line;
        EXPECT_EQ(pass_state.cond_depth, 1) << c.line;
        EXPECT_EQ(conditional_level_on(), c.on) << c.line;
        // Closes the level again, so the next case also expects a depth of 1.
        directive(".ENDIF");
    }
    EXPECT_EQ(pass_state.error_count, 0);
}

// A label and a register name both count as undefined here, so .IFNDEF LABEL1 is on even though
// the symbol exists.
TEST_F(SourceTest, IfdefSeesOnlyTextEquates) {
    define_symbol("LABEL1", 0x100);
    define_predefined_equate("EQ", "1");
    const struct {
        const char* line;
        bool on;
    } cases[] = {{".IFDEF LABEL1", false}, {".IFDEF EQ", true},     {".IFDEF AX", false},
                 {".IFNDEF EQ", false},    {".IFNDEF NONE", true},  {".IFNDEF LABEL1", true}};
    for (const auto& c : cases) {
        directive(c.line);
        EXPECT_EQ(conditional_level_on(), c.on) << c.line;
        directive(".ENDIF");
    }
}

TEST_F(SourceTest, NestingBeyondTheStackIsRefusedAndUnmatchedLinesIgnored) {
    define_predefined_equate("_QVASM_", "1");
    run_state.current_pass = 255;
    EXPECT_TRUE(directive(".ENDIF"));
    EXPECT_TRUE(directive(".ELSE"));
    EXPECT_EQ(pass_state.error_count, 2);
    // Entry 0 is the base level outside any conditional. An unmatched .ELSE must not switch it
    // off.
    EXPECT_EQ(pass_state.cond_stack[0], 1);
    for (int i = 0; i < MAX_COND_DEPTH; ++i) directive(".IFDEF NOTHING");
    EXPECT_EQ(pass_state.cond_depth, MAX_COND_DEPTH);
    pass_state.cond_stack[MAX_COND_DEPTH] = 1;  // let the next report through
    // The line still counts as a conditional and returns true, but the depth does not grow.
    EXPECT_TRUE(directive(".IFDEF _QVASM_"));
    EXPECT_EQ(pass_state.cond_depth, MAX_COND_DEPTH);
    EXPECT_EQ(pass_state.error_count, 3);
    // The refused level's .ENDIF closes nothing that is open.
    directive(".ENDIF");
    EXPECT_EQ(pass_state.cond_depth, MAX_COND_DEPTH);
    // The refused level has used up its own .ENDIF, so this one closes the innermost level that
    // was really opened.
    directive(".ENDIF");
    EXPECT_EQ(pass_state.cond_depth, MAX_COND_DEPTH - 1);
}

}  // namespace
