// Whole runs of the data and layout directives on the in-memory DOS layer,
// where the image is too large for a golden case or a limit must be met
// exactly.
#include <gtest/gtest.h>

#include <string>

#include "front_fixture.h"

namespace qvasm16 {
namespace {

using DirectiveRun = FrontTest;

TEST_F(DirectiveRun, AnImageOf65278BytesIsWrittenWhole) {
    add_file("prog.asm", " DUP 0FEFDH,7\r\n DB 1\r\n .END\r\n");
    EXPECT_EQ(run_with(" prog"), 0);
    std::string image = file("prog.com");
    ASSERT_EQ(image.size(), 65278u);
    EXPECT_EQ(image.find_first_not_of('\x07'), 65277u);
    EXPECT_EQ(image.back(), '\x01');
}

TEST_F(DirectiveRun, The65279thByteEndsTheRunWithoutATarget) {
    add_file("prog.asm", " DUP 0FEFDH\r\n DB 1,2\r\n .END\r\n");
    EXPECT_EQ(run_with(" prog"), 0x1A);
    EXPECT_FALSE(has_file("prog.com"));
}

// Members of 64 KB each: the instance is counted and placed up to the
// image limit, which then ends the run (the line's buffer never overflows).
TEST_F(DirectiveRun, AStructureInstanceBeyondTheImageLimitEndsTheRun) {
    add_file("prog.asm",
             "S STRUCT\r\nA DUP 0FFFFH\r\nB DUP 0FFFFH\r\n ENDS\r\nI ST S USES 1 2\r\n .END\r\n");
    EXPECT_EQ(run_with(" prog"), 0x1A);
    EXPECT_FALSE(has_file("prog.com"));
}

TEST_F(DirectiveRun, AMemberOfMoreThanFFFFhBytesIsRefused) {
    add_file("prog.asm", "S STRUCT\r\nA DUP 10000H\r\nB BYTE\r\n ENDS\r\nI ST S\r\n .END\r\n");
    EXPECT_EQ(run_with(" prog"), 0x55);
    EXPECT_NE(console().find("prog.asm(2):  error 55h"), std::string::npos);
}

// A USES list keeps its restores in pass 2's list behind the start mark,
// each multi-byte pop with its last byte first.
TEST_F(DirectiveRun, TheRestoreListHoldsThePopsBehindItsMark) {
    add_file("prog.asm", " .386\r\nP PROC NEAR USES EAX FS ALLF\r\n .NORET\r\n ENDP\r\n .END\r\n");
    EXPECT_EQ(run_with(" prog"), 0);
    const uint8_t expected[] = {0xFF, 0x58, 0x66, 0xA1, 0x0F, 0x61, 0x9D};
    for (size_t i = 0; i < sizeof expected; ++i) EXPECT_EQ(pass.restore_list[i], expected[i]) << i;
    EXPECT_EQ(pass.restore_position, sizeof expected);
    EXPECT_EQ(file("prog.com"), std::string("\x66\x50\x0F\xA0\x60\x9C\x9D\x61\x0F\xA1\x66\x58", 12));
}

}  // namespace
}  // namespace qvasm16
