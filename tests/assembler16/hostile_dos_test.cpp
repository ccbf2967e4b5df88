// Whole runs on the in-memory DOS layer against a DOS that refuses: a
// target that cannot be created, writes that fail at once or when the disk
// fills, a floppy drive that fails its writes, no memory for an include
// file. Every failing run must name the file, end with an exit code other
// than 0 and leave no target behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "front_fixture.h"

namespace qvasm16 {
namespace {

class Hostile : public FrontTest {
protected:
    static bool console_has(const std::string& text) { return console().find(text) != std::string::npos; }
};

// 1000 bytes of image and a few lines of listing.
const char* const PROGRAM = " DUP 998,90h\r\n INT 20h\r\n .END\r\n";

TEST_F(Hostile, ATargetThatCannotBeCreatedEndsWithExitCode7) {
    add_file("prog.asm", PROGRAM);
    memory_platform().directories.push_back("prog.com");
    EXPECT_EQ(run_with(" prog"), 7);
    EXPECT_TRUE(console_has("\r\nError create target file: prog.com\r\n"));
}

TEST_F(Hostile, ATargetWriteThatFailsLeavesNoTarget) {
    struct Case {
        size_t room;  // bytes the disk takes before it is full
    };
    for (Case c : {Case{0}, Case{1}, Case{999}}) {
        SetUp();
        add_file("prog.asm", PROGRAM);
        memory_platform().failing_write_file = "prog.com";
        memory_platform().failing_write_limit = c.room;
        EXPECT_EQ(run_with(" prog"), 7) << c.room;
        EXPECT_TRUE(console_has("\r\nError writing file: prog.com\r\n")) << c.room;
        EXPECT_TRUE(console_has("Error(s) detected:  1")) << c.room;
        EXPECT_FALSE(has_file("prog.com")) << c.room;
    }
}

TEST_F(Hostile, TheSameRunWithRoomForTheWholeTargetSucceeds) {
    add_file("prog.asm", PROGRAM);
    memory_platform().failing_write_file = "prog.com";
    memory_platform().failing_write_limit = 1000;
    EXPECT_EQ(run_with(" prog"), 0);
    EXPECT_EQ(file("prog.com").size(), 1000u);
}

TEST_F(Hostile, AnImageOf65278BytesCompletesAndOneMoreByteEndsTheRun) {
    add_file("prog.asm", " DUP 65278,0\r\n .END\r\n");
    EXPECT_EQ(run_with(" prog"), 0);
    EXPECT_EQ(file("prog.com").size(), 65278u);
    SetUp();
    add_file("prog.asm", " DUP 65278,0\r\n NOP\r\n .END\r\n");
    EXPECT_EQ(run_with(" prog"), 0x1A);
    EXPECT_TRUE(console_has("prog.asm(2):  error 1Ah:  Segment near (or at) 64k limit"));
    EXPECT_FALSE(has_file("prog.com"));
}

TEST_F(Hostile, AListingLeftWithoutItsEndIsDeleted) {
    struct Case {
        const char* source;
        const char* directory;  // a name that is a directory ("" none)
        size_t listing_room;    // bytes the disk takes for the listing (0: no limit)
        int exit_code;
    };
    const Case cases[] = {
        {PROGRAM, "", 300, 7},                                    // the disk fills while the listing is written
        {" DUP 65278,0\r\n NOP\r\n .END\r\n", "", 0, 0x1A},   // the image is full
        {PROGRAM, "prog.com", 0, 7},                              // the target cannot be created
    };
    for (const Case& c : cases) {
        SetUp();
        add_file("prog.asm", c.source);
        if (*c.directory) memory_platform().directories.push_back(c.directory);
        if (c.listing_room) {
            memory_platform().failing_write_file = "prog.lst";
            memory_platform().failing_write_limit = c.listing_room;
        }
        EXPECT_EQ(run_with(" prog /x"), c.exit_code) << c.source;
        EXPECT_FALSE(has_file("prog.lst")) << c.source;
        EXPECT_FALSE(has_file("prog.com")) << c.source;
    }
    // A run with errors that gets to its end keeps its whole listing.
    SetUp();
    add_file("prog.asm", " MOV AX,\r\n .END\r\n");
    EXPECT_NE(run_with(" prog /x"), 0);
    EXPECT_NE(file("prog.lst").find("Symbol Table Dump:"), std::string::npos);
}

// Each DOS call of a run in turn fails (an open, a create, a read, a write,
// a seek, an allocation): the run may end with exit code 0 only with the
// target that the run without the failure writes, and with any other exit
// code it leaves no target.
TEST_F(Hostile, EveryFailingDosCallFailsTheRunOrChangesNothing) {
    const std::string source =
        " .MODEL TINY\r\n .EXTERNAL PRINTS\r\nINCLUDE DEFS.INC\r\n MOV AX,K\r\n CALL PRINTS\r\n"
        " DUP 100,1\r\nL: JMP L\r\n .END\r\n";
    const std::string defs = "K EQU 7\r\n .END\r\n";
    // PRINTS after another routine: the walk to it seeks past a body.
    std::string library;
    for (const char* name : {"OTHER", "PRINTS"}) {
        std::string header(32, '\0');
        header[0] = 'Q';
        header[1] = 'V';
        header[2] = name[0] == 'O' ? 1 : 0;
        header.replace(3, std::strlen(name), name);
        header[29] = static_cast<char>(~0xC3);
        header[30] = 1;
        library += header + "\xC3";
    }
    auto add_files = [&] {
        add_file("prog.asm", source);
        add_file("DEFS.INC", defs);
        add_file("QVASMC.LIB", library);
    };
    add_files();
    ASSERT_EQ(run_with(" prog /x"), 0);
    const std::string clean = file("prog.com");
    ASSERT_EQ(clean.back(), '\xC3');  // the routine's body was appended
    const uint32_t calls = memory_platform().calls;
    ASSERT_GT(calls, 10u);
    for (uint32_t n = 1; n <= calls; ++n) {
        SetUp();
        add_files();
        memory_platform().failing_call = n;
        int exit_code = run_with(" prog /x");
        std::string failed = memory_platform().failed_call;
        if (exit_code == 0) {
            EXPECT_EQ(file("prog.com"), clean) << "call " << n << " " << failed;
        } else {
            EXPECT_FALSE(has_file("prog.com")) << "call " << n << " " << failed;
        }
    }
}

TEST_F(Hostile, AFloppyThatFailsEveryWriteIsLeftUntouched) {
    add_file("boot.asm", " JMPS L1\r\nL1: DUP 508,0\r\n DW 0AA55h\r\n .END\r\n");
    memory_platform().drives[0].assign(2048, 0xF6);
    memory_platform().drive_write_failures = 3;
    EXPECT_EQ(run_with(" boot /wa"), 0);  // the boot-sector step never changes the exit code
    EXPECT_TRUE(console_has("\r\n  Writing to drive A\r\n  Error writing to drive\r\n"));
    EXPECT_EQ(memory_platform().drives[0], std::vector<uint8_t>(2048, 0xF6));

    SetUp();
    add_file("boot.asm", " JMPS L1\r\nL1: DUP 508,0\r\n DW 0AA55h\r\n .END\r\n");
    memory_platform().drives[0].assign(2048, 0xF6);
    memory_platform().drive_write_failures = 2;  // the third attempt succeeds
    EXPECT_EQ(run_with(" boot /wa"), 0);
    EXPECT_FALSE(console_has("Error writing to drive"));
    const std::vector<uint8_t>& drive = memory_platform().drives[0];
    EXPECT_EQ(drive[0], 0xEB);
    EXPECT_EQ(drive[510], 0x55);
    EXPECT_EQ(drive[511], 0xAA);
    EXPECT_EQ(std::vector<uint8_t>(drive.begin() + 512, drive.end()), std::vector<uint8_t>(2048 - 512, 0xF6));
}

TEST_F(Hostile, NoMemoryForAnIncludeFileReports6Dh) {
    add_file("prog.asm", "INCLUDE BIG.INC\r\n NOP\r\n .END\r\n");
    add_file("BIG.INC", std::string(60000, ';') + "\r\n");
    // The two 64 KB blocks fit, the include file's block does not.
    memory_platform().free_paragraphs = 0x2000 + 0x100;
    EXPECT_EQ(run_with(" prog"), 0x6D);
    EXPECT_TRUE(console_has("prog.asm(1):  error 6Dh"));
    EXPECT_FALSE(has_file("prog.com"));
}

}  // namespace
}  // namespace qvasm16
