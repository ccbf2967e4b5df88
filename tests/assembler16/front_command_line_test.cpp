// The command tail split, the completed names, the option word and /i{path}.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "command_line.h"
#include "front_fixture.h"

namespace qvasm16 {
namespace {

void split(const std::string& text) {
    uint8_t tail[COMMAND_TAIL_SIZE] = {};
    tail[0] = static_cast<uint8_t>(text.size());
    std::memcpy(tail + 1, text.data(), text.size());
    tail[1 + text.size()] = '\r';
    split_command_tail(tail);
}

using CommandLine = FrontTest;

TEST_F(CommandLine, SplitIntoTwoNamesAndTheOptionText) {
    struct Case {
        const char* tail;
        const char* source;
        const char* target;
        const char* options;
    } cases[] = {
        {" prog", "prog", "", ""},
        {"   prog    out  ", "prog", "out", ""},
        {" prog -x", "prog", "", "/x"},
        {" prog /x /o", "prog", "", "/x/o"},
        {" prog /x/o", "prog", "", "/x/o"},
        {" my-prog.asm /x", "my", "", "/prog.asm/x"},
        {" prog out third /x", "prog", "out", "third/x"},
        {" /x prog", "", "", "/xprog"},
        {" sub\\prog.asm out\\p.com", "sub\\prog.asm", "out\\p.com", ""},
    };
    for (const Case& c : cases) {
        run = RunState{};
        split(c.tail);
        EXPECT_STREQ(run.source_name, c.source) << c.tail;
        EXPECT_STREQ(run.target_name, c.target) << c.tail;
        EXPECT_STREQ(run.option_text, c.options) << c.tail;
    }
    run = RunState{};
    uint8_t empty[COMMAND_TAIL_SIZE] = {0, 'x', '\r'};  // only the length byte is tested
    split_command_tail(empty);
    EXPECT_STREQ(run.source_name, "");
}

TEST_F(CommandLine, NamesCompletedInTheirLastComponent) {
    struct Case {
        const char* source_in;
        const char* target_in;
        const char* source;
        const char* target;
        const char* listing;
    } cases[] = {
        {"prog", "", "prog.asm", "prog.com", "prog.lst"},
        {"prog.v2.asm", "", "prog.v2.asm", "prog.com", "prog.lst"},
        {".\\prog", "", ".\\prog.asm", ".\\prog.com", ".\\prog.lst"},
        {"..\\src\\prog.asm", "", "..\\src\\prog.asm", "..\\src\\prog.com", "..\\src\\prog.lst"},
        {"..\\src\\prog", "out", "..\\src\\prog.asm", "out.com", "..\\src\\prog.lst"},
        {"prog", "out.bin", "prog.asm", "out.bin", "prog.lst"},
        {"prog", "bin\\out", "prog.asm", "bin\\out.com", "prog.lst"},
        {"a.b\\prog", "", "a.b\\prog.asm", "a.b\\prog.com", "a.b\\prog.lst"},
        {".x", "", ".x.asm", ".com", ".lst"},
        {"prog.com", "", "prog.com", "prog.com", "prog.lst"},
    };
    for (const Case& c : cases) {
        run = RunState{};
        std::strcpy(run.source_name, c.source_in);
        std::strcpy(run.target_name, c.target_in);
        EXPECT_EQ(complete_file_names(), NameResult::COMPLETE) << c.source_in;
        EXPECT_STREQ(run.source_name, c.source) << c.source_in;
        EXPECT_STREQ(run.target_name, c.target) << c.source_in;
        EXPECT_STREQ(run.list_name, c.listing) << c.source_in;
    }
    run = RunState{};
    EXPECT_EQ(complete_file_names(), NameResult::NO_SOURCE);
}

TEST_F(CommandLine, NamesThatDoNotFitWithTheirExtension) {
    std::string name(124, 'a');  // 124 + ".asm" = 128: no room for the NUL
    std::strcpy(run.source_name, name.c_str());
    EXPECT_EQ(complete_file_names(), NameResult::SOURCE_TOO_LONG);

    run = RunState{};
    std::strcpy(run.source_name, std::string(123, 'a').c_str());
    EXPECT_EQ(complete_file_names(), NameResult::COMPLETE);
    EXPECT_EQ(std::strlen(run.source_name), 127u);

    run = RunState{};
    std::strcpy(run.source_name, "p");
    std::strcpy(run.target_name, std::string(124, 'b').c_str());
    EXPECT_EQ(complete_file_names(), NameResult::TARGET_TOO_LONG);
}

TEST_F(CommandLine, OptionWordIsCaseSensitiveAndLooksAtThirtyOnePositions) {
    struct Case {
        const char* text;
        uint16_t word;
    } cases[] = {
        {"/x", OPT_LISTING},
        {"/X", 0},
        {"/x/o", OPT_LISTING | OPT_OPTIMIZE},
        {"/o/x", OPT_LISTING | OPT_OPTIMIZE},
        {"/w/d/n/l/1/b/x/a/h/i/o/s/t/j/v", 0x7FFF},                      // /v at 28
        {"/i{c:\\inc}/x/wa", OPT_INCLUDE_PATH | OPT_LISTING | OPT_BOOT_SECTOR},
        {"/i{abcdefghijklmnopqrstuvwxyz}/x", OPT_INCLUDE_PATH | OPT_LISTING},  // /x at 30
        {"/i{abcdefghijklmnopqrstuvwxyz0}/x", OPT_INCLUDE_PATH},               // /x at 31
        {"", 0},
    };
    for (const Case& c : cases) {
        run = RunState{};
        std::strcpy(run.option_text, c.text);
        EXPECT_EQ(parse_options(), c.word) << c.text;
    }
    EXPECT_EQ(find_two_chars("abc/x", "/x"), 3);
    EXPECT_EQ(find_two_chars("abc", "/x"), -1);
}

TEST_F(CommandLine, IncludePath) {
    struct Case {
        const char* text;
        bool good;
        const char* path;
    } cases[] = {
        {"/i{c:\\inc}", true, "c:\\inc\\"},
        {"/i{c:\\inc\\}", true, "c:\\inc\\"},
        {"/i{}", true, "\\"},
        {"/i{c:\\inc", true, "c:\\inc\\"},
        {"/x/i{inc}/o", true, "inc\\"},
        {"/i{..\\inc}", false, ""},
        {"/i{c:\\my.dir}", false, ""},
        {"/i{sub/dir}", false, ""},
        {"/ic:\\inc", false, ""},
    };
    for (const Case& c : cases) {
        run = RunState{};
        std::strcpy(run.option_text, c.text);
        EXPECT_EQ(read_include_path(), c.good) << c.text;
        if (c.good) {
            EXPECT_STREQ(run.include_path, c.path) << c.text;
        }
    }
}

}  // namespace
}  // namespace qvasm16
