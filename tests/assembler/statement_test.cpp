// statement_test.cpp: statement assembly as the driver runs it, one line in
// pass 1 and again in the final pass: a refused statement emits nothing and
// leaves the location counter alone in both passes (its third operand
// included), and an instruction whose size changes between the passes for
// the same inputs is reported as an internal error.
#include <gtest/gtest.h>

#include "operand_fixture.h"
#include "state.h"
#include "statement.h"

namespace {

class StatementTest : public OperandFixture {
protected:
    // Runs the statement in the token fields as the driver does; returns the
    // advance of the location counter.
    static uint32_t run_statement() {
        uint32_t before = *pass_switches.current_counter;
        pass_state.code_length = 0;
        assemble_statement();
        emit_trailing_immediate();
        return *pass_switches.current_counter - before;
    }
};

TEST_F(StatementTest, RefusedStatementEmitsNothingInEitherPass) {
    // IMUL with an immediate needs the 286; at the 8086 level neither the
    // opcode nor the third operand may appear.
    pass_switches.cpu_mask = 0x0001;
    for (uint8_t pass : {uint8_t{1}, uint8_t{255}}) {
        run_state.current_pass = pass;
        set_fields({"", "IMUL", "AX", "BX", "5"});
        EXPECT_EQ(run_statement(), 0u) << "pass " << int(pass);
        EXPECT_EQ(pass_state.code_length, 0u);
    }
    EXPECT_TRUE(reported("error 7Eh"));
}

TEST_F(StatementTest, ThirdOperandWidensImulAfterPrefixes) {
    final_pass();
    pass_switches.pmode = true;
    set_fields({"", "IMUL", "AX", "ES:[BX]", "1000"});
    EXPECT_EQ(run_statement(), 7u);
    ASSERT_EQ(pass_state.code_length, 7u);
    const uint8_t expected[] = {0x26, 0x67, 0x66, 0x69, 0x07, 0xE8, 0x03};
    EXPECT_EQ(0, memcmp(run_state.code_buffer, expected, sizeof expected));
}

TEST_F(StatementTest, SizeThatDiffersBetweenThePassesIsAnInternalError) {
    // .POPADBUG is a mode of its pass; switched on only for the final pass,
    // POPAD grows by its NOP with every input of the statement unchanged.
    run_state.current_pass = 1;
    set_fields({"", "POPAD"});
    EXPECT_EQ(run_statement(), 2u);
    final_pass();
    pass_switches.popad_workaround = true;
    set_fields({"", "POPAD"});
    EXPECT_EQ(run_statement(), 3u);
    EXPECT_TRUE(reported("error 99h"));
}

TEST_F(StatementTest, SameSizeInBothPassesIsNoError) {
    run_state.current_pass = 1;
    set_fields({"", "MOV", "AX", "[BX+SI+5]"});
    EXPECT_EQ(run_statement(), 3u);
    final_pass();
    set_fields({"", "MOV", "AX", "[BX+SI+5]"});
    EXPECT_EQ(run_statement(), 3u);
    EXPECT_EQ(pass_state.error_count, 0);
}

}  // namespace
