// Whole runs of statements on the in-memory DOS layer: what only the
// console or the listing shows (phase errors, the distance of a jump out of
// range, the optimizer's rewritten lines), RET after .START, and operands
// longer than any buffer of the classifier.
#include <gtest/gtest.h>

#include <string>

#include "front_fixture.h"
#include "messages.h"

namespace qvasm16 {
namespace {

class Statements : public FrontTest {
protected:
    // Assembles `source` as prog.asm with `options`; returns the exit code.
    static int assemble(const std::string& source, const std::string& options = " /x") {
        add_file("prog.asm", source);
        return run_with(" prog" + options);
    }
    static size_t count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
};

TEST_F(Statements, APhaseErrorIsReportedOnceWithItsSignedDistanceOnTheConsoleOnly) {
    // Pass 1 counts a word displacement for V (not yet defined); pass 2 finds
    // it below 80h after ORG 0 and writes a byte: every later label is 1 lower.
    EXPECT_EQ(assemble(" org 0\r\n mov ax,[bx+v]\r\nl1: nop\r\nl2: nop\r\nv db 0\r\n .end\r\n"), MSG_PHASE_ERROR);
    EXPECT_EQ(count(console(), "error 20h"), 1u);
    EXPECT_NE(console().find("(3):  error 20h:  Phase error between passes (-1)"), std::string::npos);
    std::string listing = file("prog.lst");
    EXPECT_NE(listing.find("(3):  error 20h:  Phase error between passes (\r\n"), std::string::npos);
    EXPECT_EQ(listing.find("(-1)"), std::string::npos);

    // Pass 1 folds the stand-in of FWD with -0FFh into a byte displacement;
    // pass 2 needs a word: the label after it is 1 higher.
    SetUp();
    EXPECT_EQ(assemble(" mov al,[bx+fwd-0FFh]\r\nl1: nop\r\n dup 200h,0\r\nfwd db 0\r\n .end\r\n"), MSG_PHASE_ERROR);
    EXPECT_NE(console().find("(2):  error 20h:  Phase error between passes (+1)"), std::string::npos);
}

TEST_F(Statements, AShortJumpOutOfRangeNamesItsDistanceOnTheConsole) {
    // A target 130 bytes past the end of the jump is 3 beyond the limit; one
    // 130 bytes before that end is 2 beyond it.
    EXPECT_EQ(assemble(" je fwd\r\n dup 130,90h\r\nfwd: dup 128,90h\r\n je fwd\r\n .end\r\n"),
              MSG_JUMP_OUT_OF_RANGE);
    EXPECT_NE(console().find("(1):  error 43h:  jump out of range by 3 byte(s)"), std::string::npos);
    EXPECT_NE(console().find("(4):  error 43h:  jump out of range by 2 byte(s)"), std::string::npos);
    std::string listing = file("prog.lst");
    EXPECT_NE(listing.find("error 43h:  jump out of range by \r\n"), std::string::npos);  // no number here
    EXPECT_EQ(listing.find("byte(s)"), std::string::npos);
}

TEST_F(Statements, TheOptimizerRewritesShowInTheListing) {
    EXPECT_EQ(assemble("START: MOV AX,0 ; clear\r\n cmp si,0\r\n addw [bx],1\r\n sub cx,1\r\n int 20h\r\n"
                       " mov ds,ax\r\n .end\r\n",
                       " /x /o"),
              0);
    const char* rewritten[] = {
        "0100  31C0               1  START      XOR  AX,AX ;  [*QVasm*] Optimization Level: 0\r\n",
        "0102  09F6               2             OR  SI,SI ;  [*QVasm*] Optimization Level: 0\r\n",
        "0104  FF07               3             INCW  [BX] ;  [*QVasm*] Optimization Level: 0\r\n",
        "0106  49                 4             DEC  CX ;  [*QVasm*] Optimization Level: 0\r\n",
        "0107  C3                 5             RET   ;  [*QVasm*] Optimization Level: 0\r\n",
        "0108  8ED8               6   MOV DS,AX\r\n",
    };
    std::string listing = file("prog.lst");
    for (const char* text : rewritten) EXPECT_NE(listing.find(text), std::string::npos) << text << listing;
    EXPECT_EQ(file("prog.com"), std::string("\x31\xC0\x09\xF6\xFF\x07\x49\xC3\x8E\xD8", 10));
}

TEST_F(Statements, RetAfterStartCountsItsByteAndReports8BhOnce) {
    EXPECT_EQ(assemble(" .start\r\n ret\r\nl1: nop\r\n .end\r\n"), MSG_RET_AFTER_START);
    EXPECT_EQ(count(console(), "error 8Bh"), 1u);  // print-once
    EXPECT_EQ(run.error_count, 2);                // counted in both passes
    EXPECT_EQ(console().find("error 20h"), std::string::npos);  // the counter moved alike in both
}

TEST_F(Statements, OperandsLongerThanTheClassifiersBuffers) {
    std::string name(240, 'Q');
    std::string source = " mov ax,[bx+" + name + "]\r\n mov ax,(" + name + "+1)\r\n mov ax,E\r\n mov ax,ES\r\n"
                         " mov ax,ES:\r\n lea ax,[" + std::string(200, '+') + "]\r\n mov ax,[" +
                         std::string(120, '-') + "]\r\n .end\r\n";
    EXPECT_NE(assemble(source), 0);  // refused with messages, and no crash
    EXPECT_NE(console().find("error 21h"), std::string::npos);
    EXPECT_FALSE(has_file("prog.com"));
}

}  // namespace
}  // namespace qvasm16
