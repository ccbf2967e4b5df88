// The source reader: line ends, the 64 KB window and its refills, include
// files and their search, COMMENT blocks, the environment search.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "front_fixture.h"
#include "messages.h"
#include "output.h"
#include "source.h"
#include "splitter.h"

namespace qvasm16 {
namespace {

class Source : public FrontTest {
protected:
    // The name the in-memory layer keeps a DOS name under.
    static std::string host_name(const std::string& dos) {
        std::string out;
        for (size_t i = dos.size() > 1 && dos[1] == ':' ? 2 : 0; i < dos.size(); ++i)
            out += dos[i] == '\\' ? '/' : dos[i];
        return out;
    }
    // Opens `text` as the main source, as the driver does before pass 1.
    void open_main(const std::string& text, const char* name = "prog.asm") {
        add_file(host_name(name), text);
        std::strcpy(run.source_name, name);
        std::strcpy(run.file_name_slots[0], name);
        ASSERT_TRUE(dos_allocate(WINDOW_PARAGRAPHS, &run.source_window));
        ASSERT_TRUE(dos_open(name, DosOpenMode::READ, DosNameLookup::EXACT, &run.source_handle));
        load_source();
    }
    // Every line to the end of the current file.
    static std::vector<std::string> lines() {
        std::vector<std::string> out;
        while (read_source_line()) out.push_back(pass.line_buffer);
        return out;
    }
    // Splits `text` as the current line and offers it to process_include.
    static bool include_line(const std::string& text) {
        std::strcpy(pass.line_buffer, text.c_str());
        split_line();
        return process_include();
    }
};

TEST_F(Source, LineEnds) {
    open_main(std::string("one\r\ntwo\nthree\rXfour\ta\0b\r\nlast", 30));
    std::vector<std::string> expected = {"one", "two", "three", "four a b", "last"};
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(pass.line_number, 5);
    EXPECT_EQ(symbols.value[SYMBOL_LINE], 5u);
    EXPECT_FALSE(read_source_line());
    EXPECT_STREQ(pass.line_buffer, "last");  // kept at the end
}

TEST_F(Source, ALastByteCrReadsNothingBeyondTheText) {
    open_main("a\r\nb\r");
    std::vector<std::string> expected = {"a", "b"};
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(pass.window_position, pass.window_length);
}

TEST_F(Source, LongLinesAreCutAt255AndTheirRestSkipped) {
    std::string longer(300, 'x');
    open_main(longer + "\r\nnext\r\n");
    std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], std::string(255, 'x'));
    EXPECT_EQ(got[1], "next");
}

TEST_F(Source, MainSourceAcrossRefillsLosesAndRepeatsNothing) {
    // 70000 bytes in lines of varying lengths, so lines straddle the refill
    // point and the end of the first window.
    std::string text;
    std::vector<std::string> expected;
    for (int i = 0; text.size() < 70000; ++i) {
        std::string l = std::to_string(i);
        l.append(static_cast<size_t>(i % 97), '.');
        expected.push_back(l);
        text += l + "\r\n";
    }
    open_main(text);
    EXPECT_EQ(pass.window_length, WINDOW_FULL);
    EXPECT_EQ(lines(), expected);
}

TEST_F(Source, ACrAtTheEndOfAFullWindowStillSkipsItsLf) {
    // The first read ends right after a CR; its LF comes with the refill.
    std::string text = std::string(60000, 'a') + "\r\n" + std::string(65534 - 60002, 'b') + "\r\n" + "second\r\n";
    open_main(text);
    std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2], "second");
}

TEST_F(Source, IncludeFoundBesideTheMainSourceAndListed) {
    add_file("/SRC/defs.inc", "inside\r\n");
    open_main(" x\r\n", "C:\\SRC\\MAIN.ASM");
    open_listing();
    pass.current_pass = 2;
    ASSERT_TRUE(include_line("INCLUDE DEFS.INC"));
    EXPECT_EQ(run.error_count, 0);
    EXPECT_EQ(pass.include_depth, 1);
    EXPECT_STREQ(run.file_name_slots[1], "C:\\SRC\\DEFS.INC");
    EXPECT_TRUE(read_source_line());
    EXPECT_STREQ(pass.line_buffer, "inside");
    EXPECT_FALSE(read_source_line());
    pop_include();
    EXPECT_EQ(pass.include_depth, 0);
    EXPECT_EQ(file("prog.lst"), "  **File: C:\\SRC\\DEFS.INC\r\n  **File: C:\\SRC\\MAIN.ASM\r\n");
    EXPECT_TRUE(read_source_line());
    EXPECT_STREQ(pass.line_buffer, " x");
}

TEST_F(Source, IncludeSearchOrder) {
    struct Case {
        const char* main;
        std::vector<std::string> env;
        const char* include_path;  // /i directory, or nullptr
        const char* file;          // where the include is
        bool found;
    } cases[] = {
        {"MAIN.ASM", {}, nullptr, "defs.inc", true},           // case folded
        {"C:MAIN.ASM", {}, nullptr, "DEFS.INC", true},
        {"SRC\\MAIN.ASM", {}, nullptr, "SRC/DEFS.INC", true},
        {"SRC\\MAIN.ASM", {}, nullptr, "DEFS.INC", false},
        {"SRC\\MAIN.ASM", {"INCLUDE=C:\\A;C:\\B"}, nullptr, "/B/DEFS.INC", true},
        {"SRC\\MAIN.ASM", {"INCLUDE=C:\\A;;C:\\B"}, nullptr, "/B/DEFS.INC", false},
        {"SRC\\MAIN.ASM", {"include=C:\\B"}, nullptr, "/B/DEFS.INC", false},
        {"SRC\\MAIN.ASM", {"INCLUDE=C:\\B\\"}, nullptr, "/B/DEFS.INC", true},  // "\\" doubled is one '/'
        {"SRC\\MAIN.ASM", {}, "C:\\INC\\", "/INC/DEFS.INC", true},
        {"SRC\\MAIN.ASM", {"INCLUDE=C:\\B"}, "C:\\INC\\", "/B/DEFS.INC", false},
        {"MAIN.ASM", {}, "C:\\INC\\", "DEFS.INC", false},
    };
    for (const Case& c : cases) {
        SetUp();
        add_file(c.file, "x\r\n");
        memory_set_environment(c.env);
        open_main("", c.main);
        if (c.include_path) {
            std::strcpy(run.include_path, c.include_path);
            pass.option_flags |= OPT_INCLUDE_PATH;
        }
        ASSERT_TRUE(include_line("INCLUDE DEFS.INC")) << c.file;
        EXPECT_EQ(pass.include_depth, c.found ? 1 : 0) << c.main << " " << c.file;
        EXPECT_EQ(run.last_error_number, c.found ? 0xFF : MSG_INCLUDE_NOT_FOUND) << c.main << " " << c.file;
    }
}

TEST_F(Source, IncludeRefusals) {
    add_file("defs.inc", "x\r\n");
    open_main("", "MAIN.ASM");
    EXPECT_FALSE(include_line(" INCLUDE DEFS.INC"));  // not in the label column
    EXPECT_FALSE(include_line("LABEL NOP"));

    EXPECT_TRUE(include_line("INCLUDE"));
    EXPECT_EQ(run.last_error_number, MSG_INCLUDE_NAME_NEEDED);
    EXPECT_EQ(run.error_count, 1);
    pass.current_pass = 2;
    EXPECT_TRUE(include_line("INCLUDE"));  // print-once: counted, not printed again
    EXPECT_EQ(run.error_count, 2);
    EXPECT_EQ(memory_platform().standard_output, "\r\nMAIN.ASM():  error 0Dh:  Include filename needed");

    EXPECT_TRUE(include_line("INCLUDE main.asm"));
    EXPECT_EQ(run.last_error_number, MSG_INCLUDE_NESTED);
    EXPECT_TRUE(include_line("INCLUDES DEFS.INC"));  // INCLUDES counts as INCLUDE
    EXPECT_EQ(pass.include_depth, 1);
    EXPECT_TRUE(include_line("INCLUDE defs.inc"));  // the file being read
    EXPECT_EQ(run.last_error_number, MSG_INCLUDE_NESTED);

    // Names too long for a name slot, alone or joined, are not found.
    pop_include();
    std::string name(200, 'N');
    add_file(name, "x\r\n");
    EXPECT_TRUE(include_line("INCLUDE " + name));
    EXPECT_EQ(run.last_error_number, MSG_INCLUDE_NOT_FOUND);
    std::strcpy(run.source_name, (std::string(120, 'S') + "\\M.ASM").c_str());
    add_file(std::string(120, 'S') + "/" + std::string(10, 'D'), "x\r\n");
    EXPECT_TRUE(include_line("INCLUDE " + std::string(10, 'D')));
    EXPECT_EQ(run.last_error_number, MSG_INCLUDE_NOT_FOUND);
    for (bool with_path : {false, true}) {
        if (with_path) {
            std::strcpy(run.include_path, (std::string(120, 'P') + "\\").c_str());
            pass.option_flags |= OPT_INCLUDE_PATH;
        }
        run.last_error_number = 0;
        EXPECT_TRUE(include_line("INCLUDE " + std::string(127, 'L')));
        EXPECT_EQ(run.last_error_number, MSG_INCLUDE_NOT_FOUND);
    }
    EXPECT_EQ(pass.include_depth, 0);
}

TEST_F(Source, IncludeNestingMemoryAndLength) {
    // A file that includes itself under a recorded name that differs from
    // the written one is nested until error 1Bh.
    open_main("", "C:\\SRC\\MAIN.ASM");
    add_file("/SRC/self.inc", "INCLUDE SELF.INC\r\n");
    int depth = 0;
    while (include_line("INCLUDE SELF.INC") && run.error_count == 0) ++depth;
    EXPECT_EQ(depth, MAX_INCLUDE_DEPTH);
    EXPECT_EQ(run.last_error_number, MSG_BLOCK_NESTING);
    while (pass.include_depth > 0) pop_include();

    add_file("/SRC/big.inc", std::string(70000, 'b'));
    memory_platform().standard_output.clear();
    ASSERT_TRUE(include_line("INCLUDE BIG.INC"));
    EXPECT_EQ(run.last_error_number, MSG_INCLUDE_TOO_LONG);
    EXPECT_EQ(console().find("\r\nC:\\SRC\\BIG.INC():  error 89h"), 0u);
    EXPECT_EQ(pass.window_length, 65535);
    pop_include();

    memory_platform().free_paragraphs = 0x1000;  // only the main window fits
    add_file("/SRC/small.inc", "x\r\n");
    ASSERT_TRUE(include_line("INCLUDE SMALL.INC"));
    EXPECT_EQ(run.last_error_number, MSG_NO_BLOCK_MEMORY);
    EXPECT_EQ(pass.include_depth, 0);
}

TEST_F(Source, CommentBlocks) {
    open_main("one * star\r\nTWO\r\nx\r\nend X here\r\nafter\r\n");
    std::strcpy(fields.mnemonic_field, "*");
    EXPECT_TRUE(skip_comment_block());  // the next line holding a *
    EXPECT_EQ(pass.line_number, 1);
    std::strcpy(fields.mnemonic_field, "X");
    EXPECT_TRUE(skip_comment_block());  // only an upper-case X ends it
    EXPECT_EQ(pass.line_number, 4);
    fields.mnemonic_field[0] = 0;
    EXPECT_FALSE(skip_comment_block());  // no delimiter: to the end of the file
    EXPECT_EQ(pass.line_number, 5);
}

TEST_F(Source, EnvironmentSearch) {
    memory_set_environment({"LIBX=no", "LIB=C:\\A;C:\\L", "PATH=x"});
    EXPECT_STREQ(find_environment_entry("LIB="), "C:\\A;C:\\L");
    EXPECT_EQ(find_environment_entry("lib="), nullptr);
    add_file("/L/qvasmc.lib", "QV");
    uint16_t handle = 0;
    EXPECT_TRUE(open_on_env_path("LIB=", "QVASMC.LIB", &handle));

    // A value longer than 255 characters is cut at a ';'.
    std::string value = std::string(250, 'a') + ";C:\\LONGER;C:\\L";  // a cut at 255 would leave C:\L
    memory_set_environment({"LIB=" + value});
    EXPECT_FALSE(open_on_env_path("LIB=", "QVASMC.LIB", &handle));
    value = std::string(240, 'a') + ";C:\\L;" + std::string(20, 'z');
    memory_set_environment({"LIB=" + value});
    EXPECT_TRUE(open_on_env_path("LIB=", "QVASMC.LIB", &handle));
    // An element that does not fit with the name is skipped.
    memory_set_environment({"LIB=" + std::string(125, 'a') + ";C:\\L"});
    EXPECT_TRUE(open_on_env_path("LIB=", "QVASMC.LIB", &handle));
}

TEST_F(Source, ARefusedReleaseIsReportedAtLineZero) {
    std::strcpy(run.file_name_slots[0], "P.ASM");
    pass.line_number = 7;
    free_segment(0x1234);
    EXPECT_EQ(pass.line_number, 0);
    EXPECT_EQ(run.error_count, 1);
    EXPECT_EQ(console(), "\r\nP.ASM():  error 6Dh");
}

}  // namespace
}  // namespace qvasm16
