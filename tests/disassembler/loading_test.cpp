// Loading the input: a read that delivers fewer bytes than asked for is
// noticed (the driver then reports it and exits with a failure code), and
// files that are no regular files cannot be opened.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform.h"

TEST(Loading, ShortReadIsNoticed) {
    std::string path = testing::TempDir() + "qvdisasm_short_read.bin";
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    fwrite("\x90\x90\xC3\xCC", 1, 4, f);
    fclose(f);
    InputFile* file = platform_open_input(path.c_str());
    ASSERT_TRUE(file);
    EXPECT_EQ(platform_file_length(file), 4u);
    uint8_t buffer[8] = {};
    EXPECT_TRUE(platform_read_at(file, 2, buffer, 2));
    EXPECT_EQ(buffer[0], 0xC3);
    EXPECT_EQ(buffer[1], 0xCC);
    EXPECT_FALSE(platform_read_at(file, 0, buffer, 8)); // the file holds only 4
    EXPECT_FALSE(platform_read_at(file, 4, buffer, 1));
    platform_close_input(file);
    remove(path.c_str());
}

TEST(Loading, OnlyRegularFilesOpen) {
    EXPECT_EQ(platform_open_input(testing::TempDir().c_str()), nullptr);
    EXPECT_EQ(platform_open_input("/dev/zero"), nullptr);
    EXPECT_EQ(platform_open_input("no such file"), nullptr);
}
