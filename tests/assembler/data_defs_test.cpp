// Unit tests of the data directives on token fields set directly: %FILE
// (whose bytes depend on the full path, so no whole-program case can hold
// them) and a line that uses every operand field.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "directives.h"
#include "mnemonic_table.h"
#include "operand_fixture.h"
#include "state.h"

namespace {

// The tests start in pass 255, where the data directives write bytes, with all token fields empty
// so that a test sets just the operands it needs.
class DataDefsTest : public OperandFixture {
protected:
    void SetUp() override {
        OperandFixture::SetUp();
        run_state.current_pass = 255;
        memset(run_state.token_fields, 0, sizeof run_state.token_fields);
    }
    // Copies what lies below code_length, so setting that to 0 makes the next directive's output
    // stand alone.
    std::vector<uint8_t> emitted() const { return std::vector<uint8_t>(run_state.code_buffer, run_state.code_buffer + pass_state.code_length); }
};

TEST_F(DataDefsTest, FileWritesTheFullNameAsBytesOrWords) {
    // The name has 12 characters, which moves the counter from 100h to 10Ch.
    snprintf(run_state.include_stack[0].name, sizeof run_state.include_stack[0].name, "C:/SRC/A.ASM");
    strcpy(run_state.token_fields[2], "%FILE");
    dispatch_directive(DIR_DB);
    EXPECT_EQ(emitted(), std::vector<uint8_t>({'C', ':', '/', 'S', 'R', 'C', '/', 'A', '.', 'A', 'S', 'M'}));
    EXPECT_EQ(pass_state.code_counter, 0x10Cu);
    // DW widens each character to a word, low byte first: 12 characters give 24 bytes, with M at
    // 22 and its zero at 23.
    pass_state.code_length = 0;
    strcpy(run_state.token_fields[2], "%FILE");
    dispatch_directive(DIR_DW);
    ASSERT_EQ(pass_state.code_length, 24u);
    EXPECT_EQ(run_state.code_buffer[0], 'C');
    EXPECT_EQ(run_state.code_buffer[1], 0);
    EXPECT_EQ(run_state.code_buffer[22], 'M');
    EXPECT_EQ(run_state.code_buffer[23], 0);
}

TEST_F(DataDefsTest, AllOperandFieldsAreRead) {
    // Fields 2 to 127 hold their own number, so 126 bytes come out and a skipped or swapped field
    // shows in the values.
    for (int field = 2; field < TOKEN_FIELD_COUNT; field++) snprintf(run_state.token_fields[field], TOKEN_FIELD_SIZE, "%d", field);
    dispatch_directive(DIR_DB);
    ASSERT_EQ(pass_state.code_length, 126u);
    EXPECT_EQ(run_state.code_buffer[0], 2);
    EXPECT_EQ(run_state.code_buffer[125], 127);
    EXPECT_EQ(pass_state.error_count, 0);
}

TEST_F(DataDefsTest, NothingIsWrittenInPassOne) {
    run_state.current_pass = 1;
    strcpy(run_state.token_fields[2], "'ABC'");
    strcpy(run_state.token_fields[3], "1234h");
    dispatch_directive(DIR_DW);
    // Pass 1 moves the counter without storing anything. The 8 bytes are one word for 1234h and
    // three for the characters of 'ABC'.
    EXPECT_EQ(pass_state.code_length, 0u);
    EXPECT_EQ(pass_state.code_counter, 0x108u);
}

}  // namespace
