// Tests of the argument reader: what each option leaves behind, the words
// that stop the run, and the names derived from the source name.
#include <cstdlib>
#include <string>
#include <vector>

#include "assembler_fixture.h"
#include "command_line.h"
#include "driver.h"
#include "memory_platform.h"

namespace {

// Each test starts in pass 1 on a fresh assembler. The pass is set after the base SetUp because
// that step resets the state.
class CommandLineTest : public AssemblerTest {
protected:
    void SetUp() override {
        AssemblerTest::SetUp();
        clear_memory_variables();
        run_state.current_pass = 1;
    }
    // A fresh assembler for the next case of a table.
    static void fresh() {
        // Blocks are released before the state is reset and allocated again before the predefined
        // symbols are built, in the same order as the base TearDown and SetUp. A failing ASSERT
        // here leaves only this function, so the caller's loop goes on.
        free_working_blocks();
        reset_assembler_state();
        ASSERT_TRUE(allocate_working_blocks());
        build_predefined_symbols();
        run_state.current_pass = 1;
    }
    // Reads `args` as the command line (without the program name); the result.
    static int parse(std::vector<std::string> args) {
        // The first slot stays null and is not counted: {"prog", "/x"} is passed as count 2 with
        // the words null, "prog", "/x". `args` is a copy, so the pointers into its strings hold
        // until the call returns.
        std::vector<char*> words{nullptr};
        for (std::string& a : args) words.push_back(a.data());
        clear_memory_console();
        int rc = parse_command_line((int)args.size(), words.data(), 0);
        return rc;
    }
};

TEST_F(CommandLineTest, PathOptionsTakeTheTextUpToTheBrace) {
    const struct {
        const char* option;
        const char* library;  // library_path after it, or nullptr: not given
        const char* include;  // include_path after it, or nullptr: not given
    } cases[] = {
        {"/L{LIB}", "LIB\\", nullptr},  {"/L{LIB\\}", "LIB\\", nullptr}, {"/L{}", "\\", nullptr},
        {"-L{A}rest", "A\\", nullptr},  {"/i{INC}", nullptr, "INC"},     {"/i{P}rest", nullptr, "P"},
        {"/i{NO_BRACE", nullptr, "NO_BRACE"},
    };
    for (const auto& c : cases) {
        fresh();
        ASSERT_EQ(parse({"prog", c.option}), 0) << c.option;
        // Both flags are checked for each case, so an option that also marked the other path as
        // given would fail.
        EXPECT_EQ(run_options.library_path_given, c.library != nullptr) << c.option;
        if (c.library) {
            EXPECT_STREQ(run_options.library_path, c.library) << c.option;
        }
        EXPECT_EQ(run_options.include_path_given, c.include != nullptr) << c.option;
        if (c.include) {
            EXPECT_STREQ(run_options.include_path, c.include) << c.option;
        }
    }
    // There is no fresh() between the two, so the later path must replace the earlier one whole:
    // X, not XIRST.
    ASSERT_EQ(parse({"prog", "/i{FIRST}", "/i{X}"}), 0);
    EXPECT_STREQ(run_options.include_path, "X");
}

TEST_F(CommandLineTest, OnlyTheSecondCharacterNamesTheOption) {
    ASSERT_EQ(parse({"prog", "/xo", "/ut", "/u:x", "/q", "/"}), 0);
    EXPECT_TRUE(run_options.listing_requested);
    EXPECT_TRUE(run_options.listing_brief);
    EXPECT_FALSE(pass_switches.optimize_enabled);
    EXPECT_FALSE(run_options.show_elapsed_time);
    // This runs on the options left by the first call: -X has to turn off the brief listing that
    // /xo turned on, and the t counts after "/u:" although it did not in /ut.
    ASSERT_EQ(parse({"prog", "-X", "/u:abt", "/Ddebug"}), 0);
    EXPECT_FALSE(run_options.listing_brief);
    EXPECT_TRUE(run_options.show_elapsed_time);
    // The name typed in lower case is found in upper case. A negative slot means not found, so it
    // is ruled out before it is used as an index.
    int slot = lookup_symbol_slot("DEBUG");
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(symbol_state.symbol_table[slot].attr & ATTR_EQU);
}

TEST_F(CommandLineTest, StopsTheRunWithOne) {
    // Several lists fail because two names meet: prog.com is also the target derived from it, and
    // a listing named prog.asm would fall on the source.
    const std::vector<std::vector<std::string>> lists = {
        {}, {"/x"}, {"prog", "/h"}, {"prog", "/?"}, {"prog", "/v"}, {"prog", "/i"}, {"prog", "/L(X)"},
        {"prog.asm", "prog.asm"}, {"prog.com"}, {"prog", "x.com", "x.com"}, {"prog", "x", "prog.asm"},
    };
    for (const auto& list : lists) {
        fresh();
        std::string text;
        for (const std::string& w : list) text += w + " ";
        EXPECT_EQ(parse(list), 1) << text;
    }
}

TEST_F(CommandLineTest, FillsInTheNamesNotGiven) {
    // Target and listing names are cut at the first dot of the last path component, so a.b.asm
    // gives a.com. The listing follows the source, not the target: prog.asm with out gives
    // prog.lst. A fourth word is ignored.
    const struct {
        std::vector<std::string> args;
        const char* source_end;  // the end of the full source path
        const char* target;
        const char* list;
    } cases[] = {
        {{"prog"}, "/prog.asm", "prog.com", "prog.lst"},
        {{"prog.asm", "out"}, "/prog.asm", "out.com", "prog.lst"},
        {{"prog.src", "out.bin", "list.txt", "fourth"}, "/prog.src", "out.bin", "list.txt"},
        {{"a.b.asm"}, "/a.b.asm", "a.com", "a.lst"},
        // The extension is looked for in the last path component only.
        {{"sub.v1/prog"}, "/sub.v1/prog.asm", "sub.v1/prog.com", "sub.v1/prog.lst"},
        {{"../x/hello.asm"}, "/x/hello.asm", "../x/hello.com", "../x/hello.lst"},
        {{"x.d\\a.b.asm"}, "/x.d/a.b.asm", "x.d\\a.com", "x.d\\a.lst"},
        {{"prog.asm", "out.d/bin"}, "/prog.asm", "out.d/bin.com", "prog.lst"},
    };
    for (const auto& c : cases) {
        fresh();
        ASSERT_EQ(parse(c.args), 0) << c.args[0];
        std::string source = run_options.source_name;
        // The full path depends on the directory the test runs in, so just its leading slash and
        // its end are compared.
        EXPECT_EQ(source[0], '/') << source;
        EXPECT_EQ(source.substr(source.size() - strlen(c.source_end)), c.source_end);
        EXPECT_STREQ(run_options.target_name, c.target) << c.args[0];
        EXPECT_STREQ(run_options.list_name, c.list) << c.args[0];
        EXPECT_TRUE(run_options.target_named == (c.args.size() > 1)) << c.args[0];
    }
}

}  // namespace
