// The host side of qvasm16's DOS layer: the command tail and its limit, the
// environment block, name translation, files (a directory refused, the
// case-insensitive fallback only where asked), equal names, memory blocks,
// and the BIOS sector write onto an image file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform.h"
#include "platform_host.h"

namespace qvasm16 {
namespace {

// A scratch directory that is the current directory while a test runs.
class HostDir : public ::testing::Test {
protected:
    // The old directory is saved before the change, so that TearDown can return to it. The drive
    // variables are cleared because a value from the caller's environment or an earlier test would
    // give the sector test a drive it expects to be absent.
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/qvasm16_host_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ASSERT_NE(getcwd(old_cwd_, sizeof old_cwd_), nullptr);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        unsetenv("QVASM16_DRIVE_A");
        unsetenv("QVASM16_DRIVE_B");
    }
    // Leaves the scratch directory before deleting it. The path in dir_ is absolute, so the
    // command works from the old directory too.
    void TearDown() override {
        ASSERT_EQ(chdir(old_cwd_), 0);
        std::string command = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void write_file(const std::string& name, const std::string& bytes) {
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before the caller goes on.
        std::ofstream(name, std::ios::binary) << bytes;
    }
    // A file that can't be opened also gives an empty string, so a test that expects "" has to
    // prove by other means that the file exists.
    static std::string read_file(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string dir_;
    char old_cwd_[4096];
};

// Byte 0 holds the length and the text starts at byte 1; the closing CR is not counted.
std::string tail_text(const uint8_t* tail) { return std::string(reinterpret_cast<const char*>(tail + 1), tail[0]); }

TEST(CommandTail, WordsJoinedBySingleBlanksAfterALeadingBlank) {
    const char* words[] = {"qvasm16", "prog", "out.bin", "/x/i{inc}"};
    uint8_t tail[COMMAND_TAIL_SIZE];
    // The first word is the program's name and stays out of the tail. The others each get one
    // blank in front, which is why the text starts with a blank.
    ASSERT_TRUE(build_command_tail(4, const_cast<char**>(words), tail));
    EXPECT_EQ(tail_text(tail), " prog out.bin /x/i{inc}");
    EXPECT_EQ(tail[1 + tail[0]], '\r');

    // Without arguments there is no leading blank either: the length is 0 and the CR follows at
    // once.
    const char* none[] = {"qvasm16"};
    ASSERT_TRUE(build_command_tail(1, const_cast<char**>(none), tail));
    EXPECT_EQ(tail[0], 0);
    EXPECT_EQ(tail[1], '\r');
}

TEST(CommandTail, LongestTailFitsAndOneMoreIsRefusedUncut) {
    // 126 characters and the CR fill the 127 bytes DOS keeps; one more is refused.
    std::string longest(125, 'a');
    const char* fits[] = {"qvasm16", longest.c_str()};
    uint8_t tail[COMMAND_TAIL_SIZE];
    ASSERT_TRUE(build_command_tail(2, const_cast<char**>(fits), tail));
    EXPECT_EQ(tail[0], 126);
    EXPECT_EQ(tail[127], '\r');

    std::string too_long(126, 'b');
    const char* refused[] = {"qvasm16", too_long.c_str()};
    EXPECT_FALSE(build_command_tail(2, const_cast<char**>(refused), tail));
    EXPECT_EQ(tail[0], 126);  // left as it was, never cut
    EXPECT_EQ(tail[1], ' ');
    EXPECT_EQ(tail[2], 'a');
}

TEST(EnvironmentBlock, EntriesWithTheirNulsAndAnEmptyEntryLast) {
    // The empty string in the middle must be dropped: its lone NUL would read as the end of the
    // block and hide LIB.
    const char* entries[] = {"INCLUDE=C:\\A;C:\\B", "", "LIB=x", nullptr};
    std::vector<char> block;
    build_environment_block(const_cast<char**>(entries), &block);
    // The length is given because the text contains NULs: 17 characters and a NUL, 5 and a NUL,
    // then the final NUL make 25.
    std::string expected("INCLUDE=C:\\A;C:\\B\0LIB=x\0\0", 25);
    EXPECT_EQ(std::string(block.begin(), block.end()), expected);

    const char* empty[] = {nullptr};
    // The vector still holds the first block, so a size of 2 also shows that the builder replaces
    // the contents rather than appending.
    build_environment_block(const_cast<char**>(empty), &block);
    EXPECT_EQ(block.size(), 2u);
    EXPECT_EQ(block[0], 0);
}

TEST(NameTranslation, BackslashesAndDrivePrefixes) {
    // A letter and colon are dropped, and what follows decides whether the name is absolute: C:\X
    // becomes /X, but C:X stays relative as X. A digit is no drive, so 1:X passes unchanged, and
    // the case of the name is kept.
    struct Case {
        const char* dos;
        const char* host;
    } cases[] = {
        {"C:\\X", "/X"},        {"C:X", "X"},           {"c:\\src\\main.asm", "/src/main.asm"},
        {"..\\inc\\defs.inc", "../inc/defs.inc"},   {"prog.asm", "prog.asm"},
        {"1:X", "1:X"},         {"", ""},
    };
    for (const Case& c : cases) {
        char out[64];
        translate_dos_name(c.dos, out, sizeof out);
        EXPECT_STREQ(out, c.host) << c.dos;
    }
    // Four bytes hold three characters and the NUL; a longer name is cut, not written past the
    // end.
    char small[4];
    translate_dos_name("abcdefgh", small, sizeof small);
    EXPECT_STREQ(small, "abc");
}

TEST_F(HostDir, FilesOpenCreateReadWriteSeekClose) {
    uint16_t handle = 0;
    ASSERT_TRUE(dos_create("data.bin", &handle));
    uint16_t done = 0;
    ASSERT_TRUE(dos_write(handle, "hello world", 11, &done));
    EXPECT_EQ(done, 11);
    uint32_t position = 0;
    // Offset 6 is the w of world, so the next write replaces five bytes in place and the size
    // found by seeking to the end stays 11.
    ASSERT_TRUE(dos_seek(handle, 6, DosSeekFrom::START, &position));
    ASSERT_TRUE(dos_write(handle, "WORLD", 5, &done));
    ASSERT_TRUE(dos_seek(handle, 0, DosSeekFrom::END, &position));
    EXPECT_EQ(position, 11u);
    ASSERT_TRUE(dos_close(handle));
    // The handle is already released, so a second close has to fail.
    EXPECT_FALSE(dos_close(handle));
    EXPECT_EQ(read_file("data.bin"), "hello WORLD");

    ASSERT_TRUE(dos_open("data.bin", DosOpenMode::READ, DosNameLookup::EXACT, &handle));
    char buffer[32] = {};
    // Asking for 32 bytes of an 11-byte file succeeds; the shortfall shows only in the count.
    ASSERT_TRUE(dos_read(handle, buffer, sizeof buffer, &done));
    EXPECT_EQ(done, 11);
    EXPECT_FALSE(dos_write(handle, "x", 1, &done));  // opened for reading
    dos_close(handle);

    ASSERT_TRUE(dos_create("data.bin", &handle));  // create truncates
    dos_close(handle);
    EXPECT_EQ(read_file("data.bin"), "");
    // The successful delete proves that the file was there and empty, which the read above could
    // not tell from a missing one.
    EXPECT_TRUE(dos_delete("data.bin"));
    EXPECT_FALSE(dos_delete("data.bin"));
    EXPECT_FALSE(dos_open("data.bin", DosOpenMode::READ, DosNameLookup::EXACT, &handle));
}

TEST_F(HostDir, DirectoriesAreRefusedAsOnDos) {
    ASSERT_EQ(mkdir("sub", 0777), 0);
    uint16_t handle = 0;
    EXPECT_FALSE(dos_open("sub", DosOpenMode::READ, DosNameLookup::EXACT, &handle));
    // Folding the case would find the directory sub, so the refusal must hold for a name found
    // that way too.
    EXPECT_FALSE(dos_open("SUB", DosOpenMode::READ, DosNameLookup::FOLD_CASE, &handle));
    EXPECT_FALSE(dos_create("sub", &handle));
    EXPECT_FALSE(dos_open("", DosOpenMode::READ, DosNameLookup::EXACT, &handle));
}

TEST_F(HostDir, BackslashNamesReachSubdirectories) {
    ASSERT_EQ(mkdir("sub", 0777), 0);
    write_file("sub/inc.asm", "x");
    uint16_t handle = 0;
    ASSERT_TRUE(dos_open("sub\\inc.asm", DosOpenMode::READ, DosNameLookup::EXACT, &handle));
    dos_close(handle);
    // With no backslash after the colon the name stays relative, so it is found below the scratch
    // directory.
    ASSERT_TRUE(dos_open("C:sub\\inc.asm", DosOpenMode::READ, DosNameLookup::EXACT, &handle));
    dos_close(handle);
}

TEST_F(HostDir, CaseFoldingOnlyWhenAskedAndOnlyForTheLastComponent) {
    ASSERT_EQ(mkdir("inc", 0777), 0);
    write_file("inc/defs.inc", "x");
    uint16_t handle = 0;
    EXPECT_FALSE(dos_open("inc\\DEFS.INC", DosOpenMode::READ, DosNameLookup::EXACT, &handle));
    ASSERT_TRUE(dos_open("inc\\DEFS.INC", DosOpenMode::READ, DosNameLookup::FOLD_CASE, &handle));
    dos_close(handle);
    // Only the last part of the path is folded. The directory INC has to match exactly, and on a
    // case-sensitive file system it doesn't match inc.
    EXPECT_FALSE(dos_open("INC\\DEFS.INC", DosOpenMode::READ, DosNameLookup::FOLD_CASE, &handle));
    write_file("qvasmc.lib", "QV");
    ASSERT_TRUE(dos_open("QVASMC.LIB", DosOpenMode::READ, DosNameLookup::FOLD_CASE, &handle));
    dos_close(handle);
}

TEST_F(HostDir, SameFileByFullPathOrByIdentity) {
    write_file("prog.asm", "x");
    EXPECT_TRUE(dos_same_file("prog.asm", ".\\prog.asm"));
    // No directory sub exists here, so the names have to be compared after resolving the dots as
    // text, without asking the file system.
    EXPECT_TRUE(dos_same_file("prog.asm", "sub\\..\\prog.asm"));
    EXPECT_TRUE(dos_same_file("prog.asm", "C:prog.asm"));
    EXPECT_FALSE(dos_same_file("prog.asm", "PROG.ASM"));  // names are case-sensitive here
    EXPECT_FALSE(dos_same_file("prog.asm", "prog.com"));
    // A hard link has a different path but is the same file, so comparing paths isn't enough; the
    // file's identity has to decide.
    ASSERT_EQ(link("prog.asm", "other.asm"), 0);
    EXPECT_TRUE(dos_same_file("prog.asm", "other.asm"));
    // The symbolic link must be followed to its target, otherwise the link itself would count as a
    // separate file.
    ASSERT_EQ(symlink("prog.asm", "alias.asm"), 0);
    EXPECT_TRUE(dos_same_file("alias.asm", "prog.asm"));
}

TEST(Memory, BlocksInParagraphsWithinTheFreeMemory) {
    uint16_t a = 0, b = 0, c = 0;
    // Sizes are in paragraphs of 16 bytes, so 0x1000 paragraphs are 65536 bytes and 0xFFFF is the
    // last valid index used below.
    ASSERT_TRUE(dos_allocate(0x1000, &a));
    ASSERT_TRUE(dos_allocate(0x1000, &b));
    EXPECT_NE(a, b);
    uint8_t* bytes = dos_block(a);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0xFFFF], 0);
    bytes[0xFFFF] = 7;
    // The two blocks take 0x2000 paragraphs, so this asks for exactly one more than is left.
    EXPECT_FALSE(dos_allocate(DOS_MEMORY_PARAGRAPHS - 0x1FFF, &c));
    ASSERT_TRUE(dos_resize(a, 0x2000));
    // The address is fetched again, because a resize may move the block; the number in a and the
    // old contents must survive.
    EXPECT_EQ(dos_block(a)[0xFFFF], 7);
    EXPECT_TRUE(dos_free(a));
    EXPECT_FALSE(dos_free(a));
    EXPECT_EQ(dos_block(a), nullptr);
    EXPECT_TRUE(dos_free(b));
    // The whole memory can be had in one piece only if both earlier blocks were really given back.
    ASSERT_TRUE(dos_allocate(DOS_MEMORY_PARAGRAPHS, &c));
    EXPECT_TRUE(dos_free(c));
}

TEST_F(HostDir, SectorWriteGoesToTheNamedImageWithoutTruncating) {
    std::string image(4096, '\x11');
    write_file("floppy.img", image);
    std::vector<uint8_t> sector(SECTOR_SIZE);
    // The bytes count up and wrap at 256, so the sector can be told from the 0x11 fill of the
    // image and a shifted write would be noticed.
    for (int i = 0; i < SECTOR_SIZE; ++i) sector[i] = static_cast<uint8_t>(i);

    // No variable: drive A is not there, and nothing is opened or created.
    EXPECT_FALSE(bios_disk_reset(0));
    EXPECT_FALSE(bios_write_sector(0, 0, 0, 1, sector.data()));

    setenv("QVASM16_DRIVE_A", (dir_ + "/floppy.img").c_str(), 1);
    EXPECT_TRUE(bios_disk_reset(0));
    // Sectors count from 1, so 0, 0, 1 addresses the very start of the image, as the comparison
    // with its first bytes confirms.
    ASSERT_TRUE(bios_write_sector(0, 0, 0, 1, sector.data()));
    std::string written = read_file("floppy.img");
    ASSERT_EQ(written.size(), 4096u);
    EXPECT_EQ(std::memcmp(written.data(), sector.data(), SECTOR_SIZE), 0);
    // Together with the unchanged size of 4096 this shows that the rest of the image was neither
    // cut nor overwritten.
    EXPECT_EQ(written.substr(SECTOR_SIZE), image.substr(SECTOR_SIZE));
    EXPECT_FALSE(bios_write_sector(1, 0, 0, 1, sector.data()));  // drive B has no variable

    setenv("QVASM16_DRIVE_B", (dir_ + "/missing.img").c_str(), 1);
    EXPECT_FALSE(bios_disk_reset(1));
    EXPECT_FALSE(bios_write_sector(1, 0, 0, 1, sector.data()));
    struct stat st;
    EXPECT_NE(stat("missing.img", &st), 0);  // never created

    // The path exists this time but is a directory, so a check for existence alone would not be
    // enough to refuse it.
    ASSERT_EQ(mkdir("dir.img", 0777), 0);
    setenv("QVASM16_DRIVE_B", (dir_ + "/dir.img").c_str(), 1);
    EXPECT_FALSE(bios_disk_reset(1));
    EXPECT_FALSE(bios_write_sector(1, 0, 0, 1, sector.data()));

    // A file too short for the sector is no floppy: refused and left as it is.
    write_file("short.img", std::string(100, '\x22'));
    setenv("QVASM16_DRIVE_B", (dir_ + "/short.img").c_str(), 1);
    EXPECT_FALSE(bios_write_sector(1, 0, 0, 1, sector.data()));
    EXPECT_EQ(read_file("short.img"), std::string(100, '\x22'));

    // On Linux, writes to this device fail for lack of space. Where it is absent or not writable
    // the case is skipped.
    if (access("/dev/full", W_OK) == 0) {
        setenv("QVASM16_DRIVE_B", "/dev/full", 1);
        EXPECT_FALSE(bios_write_sector(1, 0, 0, 1, sector.data()));
    }
}

TEST(Console, VersionLongNamesAndProcessor) {
    EXPECT_EQ(dos_get_version().major, 7);
    EXPECT_EQ(dos_get_version().minor, 10);
    EXPECT_TRUE(dos_long_names_available());
    EXPECT_EQ(cpu_shift_test(), 2);
}

TEST(Clock, LocalDateAndTimeFollowTz) {
    const char* old = std::getenv("TZ");
    // Copied now, because the setenv calls below may invalidate the text that getenv returned.
    std::string saved = old ? old : "";
    setenv("TZ", "UTC0", 1);
    tzset();
    DosTime before = dos_get_time();
    // In this notation the sign is reversed: -5 means local time is UTC plus 5 hours. The tzset
    // call makes the C library take up the new value.
    setenv("TZ", "XXX-5", 1);  // five hours east of UTC
    tzset();
    DosTime east = dos_get_time();
    setenv("TZ", "UTC0", 1);
    tzset();
    DosTime after = dos_get_time();
    // A variable that was not set is removed again rather than left empty, so later tests see the
    // environment they started with.
    if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
    // The readings may straddle a full hour. Equal UTC hours before and after show that the middle
    // reading fell in the same hour; otherwise the comparison is dropped.
    if (before.hour == after.hour) {
        // Adding 24 handles midnight: 22 in UTC is 3 in the east, and (3 - 22 + 24) % 24 is 5.
        EXPECT_EQ((east.hour - before.hour + 24) % 24, 5);
    }
    DosDate date = dos_get_date();
    EXPECT_GE(date.year, 2000);
    EXPECT_GE(date.month, 1);
    EXPECT_LE(date.month, 12);
}

}  // namespace
}  // namespace qvasm16
