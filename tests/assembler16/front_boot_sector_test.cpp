// The /w step on an image buffer: each refusal, the write to drive A or B
// at cylinder 0, head 0, sector 1, three failing attempts, and no write at
// all when errors were found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boot_sector.h"
#include "front_fixture.h"

namespace qvasm16 {
namespace {

class BootSector : public FrontTest {
protected:
    void SetUp() override {
        FrontTest::SetUp();
        image.assign(SECTOR_SIZE, 0x90);
        image[0] = 0xE9;
        image[0x1FE] = 0x55;
        image[0x1FF] = 0xAA;
        memory_platform().drives[0].assign(1474560, 0xF6);
        memory_platform().drives[1].assign(1474560, 0xF6);
    }
    std::string write(const char* options, uint16_t errors = 0) {
        write_boot_sector(image.data(), static_cast<uint16_t>(image.size()), options, errors);
        return console();
    }
    std::vector<uint8_t> image;
};

TEST_F(BootSector, WritesTheImageToSectorOneOfTheDrive) {
    EXPECT_EQ(write("/x/wa"), "\r\nWrite to Boot Sector:\r\n  Writing to drive A");
    const std::vector<uint8_t>& a = memory_platform().drives[0];
    EXPECT_TRUE(std::equal(image.begin(), image.end(), a.begin()));
    EXPECT_EQ(a[SECTOR_SIZE], 0xF6);
    EXPECT_EQ(memory_platform().drives[1][0], 0xF6);

    memory_platform().standard_output.clear();
    image[0] = 0xEB;
    EXPECT_EQ(write("/wb"), "\r\nWrite to Boot Sector:\r\n  Writing to drive B");
    EXPECT_EQ(memory_platform().drives[1][0], 0xEB);
}

TEST_F(BootSector, Refusals) {
    struct Case {
        const char* options;
        int length;
        uint8_t first;
        uint8_t last;
        const char* message;
    } cases[] = {
        {"/wa", 510, 0xE9, 0xAA, "\r\n  Image must be 512 bytes in length: (01FE)\r\n"},
        {"/wa", 0, 0xE9, 0xAA, "\r\n  Image must be 512 bytes in length: (0000)\r\n"},
        {"/wa", 512, 0xC3, 0xAA, "\r\n  Image must begin with JMP or JMP SHORT\r\n"},
        {"/wa", 512, 0xE9, 0x55, "\r\n  Image must end with AA55h\r\n"},
        {"/wA", 512, 0xE9, 0xAA, "\r\n  Must be drive A: or B:\r\n"},
        {"/wc", 512, 0xE9, 0xAA, "\r\n  Must be drive A: or B:\r\n"},
        {"/w", 512, 0xE9, 0xAA, "\r\n  Must be drive A: or B:\r\n"},
    };
    for (const Case& c : cases) {
        SetUp();
        image.resize(static_cast<size_t>(c.length));
        if (c.length > 0) image[0] = c.first;
        if (c.length == SECTOR_SIZE) image[0x1FF] = c.last;
        EXPECT_EQ(write(c.options), std::string("\r\nWrite to Boot Sector:") + c.message) << c.options;
        EXPECT_EQ(memory_platform().drives[0][0], 0xF6);
    }
}

TEST_F(BootSector, ThreeAttemptsThenItsMessage) {
    memory_platform().drive_write_failures = 2;
    EXPECT_EQ(write("/wa"), "\r\nWrite to Boot Sector:\r\n  Writing to drive A");
    EXPECT_EQ(memory_platform().drives[0][0], 0xE9);

    SetUp();
    memory_platform().drive_write_failures = 3;
    EXPECT_EQ(write("/wa"), "\r\nWrite to Boot Sector:\r\n  Writing to drive A\r\n  Error writing to drive\r\n");
    EXPECT_EQ(memory_platform().drives[0][0], 0xF6);

    SetUp();
    memory_platform().drives[1].clear();  // no drive B
    EXPECT_EQ(write("/wb"), "\r\nWrite to Boot Sector:\r\n  Writing to drive B\r\n  Error writing to drive\r\n");
}

TEST_F(BootSector, NothingIsWrittenWhenErrorsWereFound) {
    EXPECT_EQ(write("/wa", 1), "\r\nWrite to Boot Sector:\r\n  Errors were found: nothing written\r\n");
    EXPECT_EQ(memory_platform().drives[0][0], 0xF6);
}

}  // namespace
}  // namespace qvasm16
