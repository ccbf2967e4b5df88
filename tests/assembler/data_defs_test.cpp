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

class DataDefsTest : public OperandFixture {
protected:
    void SetUp() override {
        OperandFixture::SetUp();
        current_pass = 255;
        memset(token_fields, 0, sizeof token_fields);
    }
    std::vector<uint8_t> emitted() const { return std::vector<uint8_t>(code_buffer, code_buffer + code_length); }
};

TEST_F(DataDefsTest, FileWritesTheFullNameAsBytesOrWords) {
    snprintf(include_stack[0].name, sizeof include_stack[0].name, "C:/SRC/A.ASM");
    strcpy(token_fields[2], "%FILE");
    dispatch_directive(DIR_DB);
    EXPECT_EQ(emitted(), std::vector<uint8_t>({'C', ':', '/', 'S', 'R', 'C', '/', 'A', '.', 'A', 'S', 'M'}));
    EXPECT_EQ(code_counter, 0x10Cu);
    code_length = 0;
    strcpy(token_fields[2], "%FILE");
    dispatch_directive(DIR_DW);
    ASSERT_EQ(code_length, 24u);
    EXPECT_EQ(code_buffer[0], 'C');
    EXPECT_EQ(code_buffer[1], 0);
    EXPECT_EQ(code_buffer[22], 'M');
    EXPECT_EQ(code_buffer[23], 0);
}

TEST_F(DataDefsTest, AllOperandFieldsAreRead) {
    for (int field = 2; field < TOKEN_FIELD_COUNT; field++) snprintf(token_fields[field], TOKEN_FIELD_SIZE, "%d", field);
    dispatch_directive(DIR_DB);
    ASSERT_EQ(code_length, 126u);
    EXPECT_EQ(code_buffer[0], 2);
    EXPECT_EQ(code_buffer[125], 127);
    EXPECT_EQ(error_count, 0);
}

TEST_F(DataDefsTest, NothingIsWrittenInPassOne) {
    current_pass = 1;
    strcpy(token_fields[2], "'ABC'");
    strcpy(token_fields[3], "1234h");
    dispatch_directive(DIR_DW);
    EXPECT_EQ(code_length, 0u);
    EXPECT_EQ(code_counter, 0x108u);
}

}  // namespace
