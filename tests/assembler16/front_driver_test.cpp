// Whole runs on the in-memory DOS layer: the start-up checks and the exits
// that a host run cannot reach, and the failures of writes.
#include <gtest/gtest.h>

#include <string>

#include "front_fixture.h"
#include "messages.h"

namespace qvasm16 {
namespace {

using Driver = FrontTest;

TEST_F(Driver, AnEmptySourceAssemblesToAnEmptyImage) {
    add_file("prog.asm", "");
    EXPECT_EQ(run_with(" prog"), 0);
    EXPECT_EQ(memory_platform().standard_error, TEXT_BANNER);
    // Pass 2 reports the missing .END as a diagnostic: the run still succeeds.
    EXPECT_EQ(console(), "\r\nprog.asm():  error 18h:  End of file before .END\r\n    Example -------->  "
                         ".end     ; <--- need .END at the end of every file"
                         "\r\n\r\n       Symbol space free:  18545 byte(s)\r\n       Error(s) detected:  0\r\n"
                         "   Diagnostic(s) offered:  1\r\n");
    EXPECT_TRUE(has_file("prog.com"));
    EXPECT_EQ(file("prog.com"), "");
}

TEST_F(Driver, OldSystemsAreRefused) {
    add_file("prog.asm", " .END\r\n");
    memory_platform().version = DosVersion{1, 25};
    EXPECT_EQ(run_with(" prog"), 0x0E);
    EXPECT_EQ(console(), "\r\nQVasm needs DOS 2.x or higher.");
    SetUp();
    memory_platform().shift_result = 0;
    EXPECT_EQ(run_with(" prog"), 0x0E);
    EXPECT_EQ(console(), "\r\nQVasm needs a 80186 CPU or higher.");
}

TEST_F(Driver, NoMemoryForTheTwoBlocks) {
    add_file("prog.asm", " .END\r\n");
    memory_platform().free_paragraphs = 0x1FFF;
    EXPECT_EQ(run_with(" prog"), 8);
    EXPECT_EQ(console(), "\r\nMemory allocation error\r\n");
}

TEST_F(Driver, LongNamesFollowTheLayerUnlessShortNamesAreAsked) {
    add_file("prog.asm", " .END\r\n");
    memory_platform().long_names = false;
    EXPECT_EQ(run_with(" prog /s"), 0);
    EXPECT_EQ(run.start_option_flags & OPT_LONG_NAMES, 0);
    SetUp();
    add_file("prog.asm", " .END\r\n");
    EXPECT_EQ(run_with(" prog /s"), 0);
    EXPECT_NE(run.start_option_flags & OPT_LONG_NAMES, 0);
    SetUp();
    add_file("prog.asm", " .END\r\n");
    EXPECT_EQ(run_with(" prog /s/l/n"), 0);
    EXPECT_EQ(run.start_option_flags & OPT_LONG_NAMES, 0);
}

TEST_F(Driver, AListingThatCannotBeCreated) {
    add_file("prog.asm", " .END\r\n");
    memory_platform().directories.push_back("prog.lst");
    EXPECT_EQ(run_with(" prog /x"), 7);
    EXPECT_EQ(console(), "\r\nError create listing file: prog.lst\r\n");
    EXPECT_FALSE(has_file("prog.com"));
}

TEST_F(Driver, AFailedListingWriteFailsTheRunAndDeletesTheTarget) {
    add_file("prog.asm", "A:\r\nB:\r\n .END\r\n");
    memory_platform().failing_write_file = "prog.lst";
    memory_platform().failing_write_limit = 200;  // the header fits, the code lines do not
    EXPECT_EQ(run_with(" prog /x"), 7);
    EXPECT_NE(console().find("\r\nError writing file: prog.lst\r\n"), std::string::npos);
    EXPECT_NE(console().find("Error(s) detected:  1"), std::string::npos);
    EXPECT_FALSE(has_file("prog.com"));
}

TEST_F(Driver, NamesThatDoNotFitAreRefusedUncut) {
    std::string name(124, 'a');
    EXPECT_EQ(run_with(" " + name), 2);
    EXPECT_EQ(console(), "\r\nFile name too long: " + name + "\r\n");
    SetUp();
    name = std::string(124, 'a') + ".";  // its default target, with .com, does not fit
    EXPECT_EQ(run_with(" " + name), 7);
    EXPECT_EQ(console(), "\r\nFile name too long: " + name + "\r\n");
}

TEST_F(Driver, ErrorsEndWithTheLastNumberTheBellAndNoTarget) {
    add_file("prog.asm", "INCLUDE\r\nX: \r\nX:\r\n .END\r\n");
    // Pass 1: 0Dh, 1Eh; pass 2: 0Dh again (counted, not printed), the last.
    EXPECT_EQ(run_with(" prog /b"), MSG_INCLUDE_NAME_NEEDED);
    EXPECT_FALSE(has_file("prog.com"));
    EXPECT_EQ(console().back(), '\a');
    EXPECT_NE(console().find("Error(s) detected:  3"), std::string::npos);  // 0Dh twice, 1Eh once
}

}  // namespace
}  // namespace qvasm16
