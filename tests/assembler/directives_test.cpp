// Unit tests of the directive dispatcher and the mode directives: the
// processor levels, %OUT/%ERROR/%TITLE, .PUBLIC and the dispatcher's refusal
// of unknown kinds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "directives.h"
#include "driver.h"
#include "keywords.h"
#include "memory_platform.h"
#include "mnemonic_table.h"
#include "state.h"

namespace {

// These tests call the dispatcher directly on a reset state, so what a statement would have
// prepared, such as op1_value and the pass number, is set by hand.
class DirectivesTest : public ::testing::Test {
protected:
    void SetUp() override { reset_assembler_state(); }
    // Operands begin at field 2. Clearing all fields first keeps a shorter list from inheriting
    // operands of an earlier call, and the recoding comes last because it works on the finished
    // texts.
    void set_fields(std::initializer_list<const char*> operands) {
        memset(run_state.token_fields, 0, sizeof run_state.token_fields);
        int field = 2;
        for (const char* text : operands) snprintf(run_state.token_fields[field++], TOKEN_FIELD_SIZE, "%s", text);
        run_state.token_fields_used = TOKEN_FIELD_COUNT;
        for (int f = 0; f < TOKEN_FIELD_COUNT; ++f) recode_token_field(f);
    }
};

uint16_t run_levels(std::initializer_list<uint8_t> kinds, uint16_t mask = 0x0001) {
    for (uint8_t kind : kinds) mask = apply_cpu_directive(kind, mask);
    return mask;
}

TEST(CpuDirectiveValues, SequencesOfLevels) {
    struct Case {
        std::initializer_list<uint8_t> kinds;
        uint16_t mask;
    };
    // A processor level replaces the processor bits and leaves the coprocessor bits 0F00h alone:
    // .286 .287 .8086 ends as 0701h, with 0700h kept. A level below .586 also drops what .586 and
    // .MMX added: 1FFFh becomes 0F7Fh after .486.
    const Case cases[] = {
        {{DIR_386}, 0x0017},                      // 286P stays clear
        {{DIR_386P}, 0x003F},
        {{DIR_586, DIR_MMX}, 0x10FF},
        {{DIR_586, DIR_387, DIR_MMX, DIR_486}, 0x0F7F},  // MMX cleared, coprocessor kept
        {{DIR_87, DIR_X86}, 0x1FFF},
        {{DIR_386, DIR_387, DIR_87}, 0x0117},     // .87 replaces the coprocessor bits
        {{DIR_186, DIR_187}, 0x0303},
        {{DIR_286, DIR_287, DIR_8086}, 0x0701},
    };
    for (const Case& c : cases) EXPECT_EQ(run_levels(c.kinds), c.mask);
}

TEST(CpuDirectiveValues, OneRowPerLevelDirective) {
    const uint8_t kinds[] = {DIR_8086, DIR_186, DIR_286, DIR_286P, DIR_386, DIR_386P, DIR_486,
                             DIR_586,  DIR_87,  DIR_187, DIR_287,  DIR_387, DIR_MMX,  DIR_X86};
    // The elements are single bytes, so sizeof is their count. A row added to the table stops the
    // build until it is listed here too.
    static_assert(sizeof kinds == CPU_DIRECTIVE_COUNT);
    for (int i = 0; i < CPU_DIRECTIVE_COUNT; i++) EXPECT_EQ(cpu_directive_values[i].kind, kinds[i]);
}

TEST(CpuDirectiveValues, NeverSetsBitsAboveMmxAndKeepsBit0) {
    for (const CpuDirectiveValue& row : cpu_directive_values) {
        // The starts are the lowest level alone, every bit up to MMX, and the mask after .586 and
        // .MMX, so rows are tried both on bits they must add and on bits they must clear.
        for (uint16_t start : {uint16_t{0x0001}, uint16_t{0x1FFF}, uint16_t{0x10FF}}) {
            uint16_t mask = apply_cpu_directive(row.kind, start);
            EXPECT_EQ(mask & 0xE000, 0) << int(row.kind);
            EXPECT_EQ(mask & 0x0001, 1) << int(row.kind);
        }
    }
    EXPECT_EQ(apply_cpu_directive(DIR_DB, 0x0017), 0x0017);  // not a level directive
}

TEST_F(DirectivesTest, UnknownKindIsInternalError) {
    // .END is refused like a number that names no directive: the dispatcher has no work for it,
    // and each call counts one error.
    dispatch_directive(DIR_END);
    dispatch_directive(0x3D);
    EXPECT_EQ(pass_state.error_count, 2);
}

TEST_F(DirectivesTest, OutPrintsOnlyInItsPass) {
    set_fields({"1", "'pass one reached'"});
    // The pass to print in is taken from op1_value. It equals the pass number in the first call
    // only, so the text must appear once, without its quotes.
    run_state.op1_value = 1;
    run_state.current_pass = 1;
    clear_memory_console();
    dispatch_directive(DIR_OUT);
    run_state.current_pass = 255;
    dispatch_directive(DIR_OUT);
    EXPECT_EQ(take_console_out(), "\n pass one reached ");
    EXPECT_EQ(pass_state.error_count, 0);
}

TEST_F(DirectivesTest, ErrorWithoutTextCountsAnError) {
    // The value matches the current pass, but field 3 has no text, so 48h is reported in place of
    // a message. The line number is padded to five places.
    set_fields({"255"});
    run_state.op1_value = 255;
    run_state.current_pass = 255;
    snprintf(run_state.include_stack[0].name, sizeof run_state.include_stack[0].name, "/src/a.asm");
    run_state.include_stack[0].line = 12;
    clear_memory_console();
    dispatch_directive(DIR_ERROR);
    EXPECT_EQ(take_console_out(), "\n/src/a.asm (   12):  error 48h: unknown token");
    EXPECT_EQ(pass_state.error_count, 1);
}

TEST_F(DirectivesTest, TitleSkipsTheQuoteAndStopsAt64) {
    set_fields({"'My Module'"});
    dispatch_directive(DIR_TITLE);
    EXPECT_STREQ(object_state.module_name, "QVASM: My Module");
    // The limit counts the title alone: 64 of the 70 letters stay behind the 7 characters of
    // "QVASM: ".
    std::string long_title = "'" + std::string(70, 'T') + "'";
    set_fields({long_title.c_str()});
    dispatch_directive(DIR_TITLE);
    EXPECT_EQ(std::string(object_state.module_name), "QVASM: " + std::string(64, 'T'));
}

TEST_F(DirectivesTest, PublicNamesInTheSmallModelOnly) {
    run_state.current_pass = 1;
    set_fields({"A", "B"});
    dispatch_directive(DIR_PUBLIC);  // TINY: 54h
    EXPECT_EQ(object_state.public_count, 0);
    EXPECT_EQ(pass_state.error_count, 1);
    // The same fields are dispatched again under the other memory model, so the model alone
    // decides between refusal and entry.
    object_state.memory_model = 1;
    dispatch_directive(DIR_PUBLIC);
    ASSERT_EQ(object_state.public_count, 2);
    EXPECT_STREQ(object_state.public_list[1].name, "B");
    run_state.current_pass = 255;  // the final pass does nothing
    dispatch_directive(DIR_PUBLIC);
    EXPECT_EQ(object_state.public_count, 2);
    EXPECT_EQ(pass_state.error_count, 1);
}

TEST_F(DirectivesTest, PublicLimits) {
    run_state.current_pass = 1;
    object_state.memory_model = 1;
    std::string name64(64, 'N'), name65(65, 'N');
    // 64 characters is the longest name taken. The error at the second name ends the directive, so
    // LATE is not entered although it would fit.
    set_fields({name64.c_str(), name65.c_str(), "LATE"});
    dispatch_directive(DIR_PUBLIC);  // 6Fh at the second name; the first stays
    EXPECT_EQ(object_state.public_count, 1);
    EXPECT_EQ(pass_state.error_count, 1);
    set_fields({});
    dispatch_directive(DIR_PUBLIC);  // 65h: no name
    EXPECT_EQ(pass_state.error_count, 2);
    // Setting the count alone makes the list look full. The name must be refused before it is
    // stored, or it would land beyond the last entry.
    object_state.public_count = PUBLIC_LIST_SIZE;
    set_fields({"FULL"});
    dispatch_directive(DIR_PUBLIC);  // 6Eh
    EXPECT_EQ(object_state.public_count, PUBLIC_LIST_SIZE);
    EXPECT_EQ(pass_state.error_count, 3);
}

TEST_F(DirectivesTest, DiagSwitchesDiagnostics) {
    // The switch is stored inverted: operand 0 sets no_diagnostics and 1 clears it.
    run_state.op1_value = 0;
    dispatch_directive(DIR_DIAG);
    EXPECT_TRUE(pass_switches.no_diagnostics);
    EXPECT_TRUE(run_state.diag_seen);
    run_state.op1_value = 1;
    dispatch_directive(DIR_DIAG);
    EXPECT_FALSE(pass_switches.no_diagnostics);
}

}  // namespace
