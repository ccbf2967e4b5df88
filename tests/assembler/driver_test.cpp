// Tests of whole runs through qvasm_main in one process: every run starts
// from the same state, also after a run that ended early.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "assembler_fixture.h"
#include "driver.h"
#include "errors.h"
#include "memory_platform.h"

namespace {

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        clear_memory_files();
        clear_memory_variables();
    }
    void TearDown() override { clear_memory_files(); }
    static void write(const char* name, const std::string& text) { put_memory_file(name, text); }
    static std::string read(const char* name) {
        std::map<std::string, std::string> files = memory_files();
        auto found = files.find(name);
        return found == files.end() ? std::string() : found->second;
    }
    // Runs the assembler with `args` (the program name first); its exit code,
    // with the console output in *out.
    static int run(std::vector<std::string> args, std::string* out = nullptr) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        clear_memory_console();
        int rc = qvasm_main((int)args.size(), argv.data());
        std::string text = take_console_out();
        if (out) *out = text;
        return rc;
    }
};

// "E<i> EQU XXX...": one equate of a 1000-character text. (Built by appends:
// g++ 12 warns falsely on a literal + std::string in Release builds.)
std::string equate_line(int i) {
    std::string line(1, 'E');
    line += std::to_string(i);
    line += " EQU ";
    line.append(1000, 'X');
    line += '\n';
    return line;
}

// A listing with its clock times (page headers, the time equates) masked:
// two runs may fall on either side of a second.
std::string without_times(const std::string& listing) {
    static const std::regex time("[0-9][0-9]:[0-9][0-9]:[0-9][0-9]");
    return std::regex_replace(listing, time, "hh:mm:ss");
}

TEST_F(DriverTest, RunsAlikeMoreThanOnceInOneProcess) {
    write("data.bin", "ABC");
    write("prog.asm", "X EQU 1\nINCBIN data.bin\n.END\n");
    std::string first, again;
    EXPECT_EQ(run({"qvasm", "prog", "/x"}, &first), 0);
    std::string listing = without_times(read("prog.lst"));
    EXPECT_EQ(read("prog.com"), "ABC");
    EXPECT_EQ(run({"qvasm", "prog", "/x"}, &again), 0);
    EXPECT_EQ(first, again);
    EXPECT_EQ(without_times(read("prog.lst")), listing);
}

TEST_F(DriverTest, StartsCleanAfterErrorsAndEarlyEnds) {
    write("data.bin", "ABC");
    write("prog.asm", "INCBIN data.bin\n.END\n");
    write("bad.asm", "INCLUDE missing.inc\n.END\n");
    std::string full;
    for (int i = 0; i < 200; ++i) full += equate_line(i);
    write("full.asm", full);

    EXPECT_GT(run({"qvasm", "bad"}), 0);
    EXPECT_EQ(run({"qvasm", "prog"}), 0);
    EXPECT_EQ(run({"qvasm", "nothere"}), 1);
    EXPECT_EQ(run({"qvasm", "prog"}), 0);
    std::string out;
    EXPECT_EQ(run({"qvasm", "full"}, &out), 1);  // the name pool runs full: the run ends at once
    EXPECT_EQ(out.find("Symbol space free"), std::string::npos);
    EXPECT_EQ(run({"qvasm", "prog"}, &out), 0);
    EXPECT_NE(out.find("Error(s) detected:  0"), std::string::npos);
    EXPECT_EQ(read("prog.com"), "ABC");
}

// An .ENUM text that no longer fits into the name pool ends the run like a
// name that does not fit.
TEST_F(DriverTest, EnumTextBeyondTheNamePoolEndsTheRun) {
    std::string lines;
    for (int i = 0; i < 120; ++i) lines += equate_line(i);
    write("probe.asm", lines + ".END\n");
    std::string out;
    ASSERT_EQ(run({"qvasm", "probe"}, &out), 0);
    size_t at = out.find("symbol(s), ");
    ASSERT_NE(at, std::string::npos);
    int free_bytes = std::stoi(out.substr(at + 11));
    // Equates of 1-character names that leave 3 bytes: room for the name N,
    // not for its text "0".
    std::string fill;
    for (int room = free_bytes, k = 0; room > 3; ++k) {
        std::string name(1, 'F');
        name += std::to_string(k);
        int text = room - 3 - (int)name.size() - 2;  // name and text, each with its NUL
        if (text > 1000) text = 1000;
        if (text < 1) break;
        fill += name + " EQU " + std::string(text, 'F') + "\n";
        room -= (int)name.size() + 1 + text + 1;
        ASSERT_TRUE(room == 3 || room > 3 + 5) << room;
    }
    write("prog.asm", lines + fill + ".ENUM N\n.END\n");
    EXPECT_EQ(run({"qvasm", "prog"}, &out), 1);
    EXPECT_NE(out.find("error 10h"), std::string::npos) << out.substr(0, 300);
    EXPECT_EQ(out.find("Symbol space free"), std::string::npos);
}

// A code whose number is beyond the table reports 99h, followed by the two
// paragraphs that ask for the line and its surroundings.
using ReportErrorTest = AssemblerTest;
TEST_F(ReportErrorTest, NumberBeyondTheTableIsAnInternalError) {
    pass_state.code_counter = 0x1234;
    run_state.include_stack[0].line = 7;
    strcpy(run_state.line_text, " MOV AX,BX");
    clear_memory_console();
    report_error(0xA0);
    std::string out = take_console_out();
    EXPECT_EQ(pass_state.error_count, 1);
    EXPECT_EQ(out,
              "\nT.ASM (    7):  error 99h:  Internal Asembler Error"
              "\nQVASM encountered an internal error.\n"
              " If you want to help, please send the following information to the current\n"
              "  email address stated in the documentation:\n"
              "  Loctr = 00001234, Line = 00007\n"
              "  [ MOV AX,BX]"
              "\n\nFor faster debugging, if you want to send a little bit of you source file.\n"
              "  Just a few lines above and below the line stated above.\n"
              "  This will help greatly.\n");
}

}  // namespace
