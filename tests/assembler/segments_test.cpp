// Unit tests of the layout directives and DUP, driven through their state
// (counters, segment_state, op1/op2) without source text: ORG/ORGNF, the
// alignments, .MODEL, .START's stub and its size check, the refusal of bytes
// outside a segment of an object module, and DUP's count and item sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data_defs.h"
#include "directives.h"
#include "driver.h"
#include "mnemonic_table.h"
#include "operand_fixture.h"
#include "segments.h"
#include "state.h"

namespace {

// Static storage shared by the tests and not cleared between them. Old bytes do no harm because
// emitted() reads no further than code_length, which SetUp puts back to 0.
uint8_t test_code_buffer[CODE_BUFFER_SIZE];

// Each test writes the counters, segment_state and operand values by hand, runs a directive
// through dispatch_directive, then reads back the counter, the bytes and the error count. The
// counts add up over a test unless it clears them, so a later expectation includes earlier errors.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first so that the settings below stand over whatever it leaves in the
        // state.
        reset_assembler_state();
        run_state.code_buffer = test_code_buffer;
        pass_state.code_length = 0;
        // 255 is the pass in which bytes reach the buffer. With pass 1 the same directives move
        // the counter and write nothing, as PassOneMovesTheCounterWithoutBytes shows.
        run_state.current_pass = 255;
    }
    void TearDown() override { run_state.code_buffer = nullptr; }
    // Copies the first code_length bytes of the buffer. A test that sets code_length back to 0
    // therefore starts a new capture, and the next comparison sees just the bytes written since.
    std::vector<uint8_t> emitted() const { return std::vector<uint8_t>(run_state.code_buffer, run_state.code_buffer + pass_state.code_length); }
    // Puts the state inside the code segment of memory model 0 with the counter at its origin,
    // 0x100. It leaves code_length and error_count alone, so loops that call it must clear those
    // themselves.
    void enter_tiny_code() {
        object_state.memory_model = 0;
        pass_state.segment_state = SEG_MODEL_GIVEN | SEG_CODE_ACTIVE | SEG_CODE_USED;
        pass_state.code_counter = 0x100;
        // Points at the field itself, so a test may assign code_counter afterwards and the
        // directive works from the new value.
        pass_switches.current_counter = &pass_state.code_counter;
    }
};

TEST_F(LayoutTest, OrgFillsForwardAndOrgnfMovesFreely) {
    enter_tiny_code();
    pass_state.code_counter = 0x105;
    run_state.op1_value = 0x110;
    dispatch_directive(DIR_ORG);
    // 0x110 - 0x105 = 11 bytes of fill.
    EXPECT_EQ(emitted(), std::vector<uint8_t>(11, 0x90));
    EXPECT_EQ(pass_state.code_counter, 0x110u);
    pass_state.code_length = 0;
    run_state.op1_value = 0x100;
    dispatch_directive(DIR_ORGNF);  // backwards, no error, no bytes
    EXPECT_EQ(pass_state.code_counter, 0x100u);
    EXPECT_EQ(pass_state.code_length, 0u);
    EXPECT_EQ(pass_state.error_count, 0);
}

TEST_F(LayoutTest, OrgBackwardAndOutsideASegment) {
    enter_tiny_code();
    pass_state.code_counter = 0x105;
    // Target 0 lies behind 0x105, which is an error. The same target is accepted when the counter
    // stands exactly at 0x100, as the next test shows.
    run_state.op1_value = 0;
    dispatch_directive(DIR_ORG);  // 62h, the counter moves all the same
    EXPECT_EQ(pass_state.error_count, 1);
    EXPECT_EQ(pass_state.code_counter, 0u);
    pass_state.segment_state = 0;
    run_state.op1_value = 0x200;
    dispatch_directive(DIR_ORG);  // 52h, nothing moves
    EXPECT_EQ(pass_state.error_count, 2);
    EXPECT_EQ(pass_state.code_counter, 0u);
}

TEST_F(LayoutTest, OrgZeroAtTheOriginDropsIt) {
    enter_tiny_code();
    run_state.op1_value = 0;
    dispatch_directive(DIR_ORG);
    EXPECT_EQ(pass_state.code_counter, 0u);
    EXPECT_EQ(pass_state.error_count, 0);
    EXPECT_EQ(pass_state.code_length, 0u);
}

// Padding runs up to the next multiple: from 0x201, DIR_PAGE goes to 0x400, which takes 511 bytes,
// and from 0x101, alignment 4096 goes to 0x1000, which takes 0xEFF. A counter already on a
// multiple, such as 0x200 for DIR_PAGE, gets none. DIR_ALIGN accepts 4096 but refuses 1, 6 and
// 8192, and a refusal leaves the counter where it was. In the last case the low half of
// 0x100000002 is 2, so 0x101 moves to 0x102.
TEST_F(LayoutTest, Alignments) {
    struct Case {
        uint32_t counter;
        uint8_t kind;
        int64_t operand;
        uint32_t padding;  // 90h bytes expected
        int errors;
    };
    const Case cases[] = {
        {0x101, DIR_EVEN, 0, 1, 0},    {0x101, DIR_PARA, 0, 15, 0}, {0x200, DIR_PAGE, 0, 0, 0},
        {0x201, DIR_PAGE, 0, 511, 0},  {0x103, DIR_ALIGN, 8, 5, 0}, {0x101, DIR_ALIGN, 4096, 0xEFF, 0},
        {0x101, DIR_ALIGN, 1, 0, 1},   {0x101, DIR_ALIGN, 8192, 0, 1}, {0x101, DIR_ALIGN, 6, 0, 1},
        {0x101, DIR_ALIGN, 0x100000002LL, 1, 0},  // the low 32 bits of the operand count
    };
    for (const Case& c : cases) {
        // Must come before the next line, since it sets the counter to 0x100 and would overwrite
        // the case's own value.
        enter_tiny_code();
        pass_state.code_counter = c.counter;
        pass_state.code_length = 0;
        pass_state.error_count = 0;
        run_state.op1_value = c.operand;
        dispatch_directive(c.kind);
        EXPECT_EQ(pass_state.code_counter, c.counter + c.padding) << std::hex << c.counter << " " << int(c.kind);
        EXPECT_EQ(emitted(), std::vector<uint8_t>(c.padding, 0x90));
        EXPECT_EQ(pass_state.error_count, c.errors);
    }
}

TEST_F(LayoutTest, PassOneMovesTheCounterWithoutBytes) {
    enter_tiny_code();
    run_state.current_pass = 1;
    pass_state.code_counter = 0x101;
    dispatch_directive(DIR_PARA);
    EXPECT_EQ(pass_state.code_counter, 0x110u);
    EXPECT_EQ(pass_state.code_length, 0u);
}

// The directive needs two things: an operand class that marks a keyword, and the value of the
// symbol that found_symbol indexes. Success stores that value as the model, sets SEG_MODEL_GIVEN
// and, for model 1, moves the counter from 0x100 to 0.
TEST_F(LayoutTest, ModelTakesOnlyTheModelKeywords) {
    SymbolEntry symbols[3] = {};
    symbol_state.symbol_table = symbols;
    symbols[1].value = 1;  // SMALL
    symbols[2].value = 7;  // a symbol of another value
    symbol_state.found_symbol = 1;
    run_state.op1_type = CLASS_REG8 | CLASS_RM;
    pass_state.code_counter = 0x100;
    dispatch_directive(DIR_MODEL);
    EXPECT_EQ(object_state.memory_model, 1);
    EXPECT_EQ(pass_state.code_counter, 0u);
    EXPECT_TRUE(pass_state.segment_state & SEG_MODEL_GIVEN);

    pass_state.segment_state = 0;
    // An immediate and a memory operand are refused by their class, each with one error. The model
    // stays 1 from the first part, and SEG_MODEL_GIVEN is not set again.
    run_state.op1_type = CLASS_IMM | CLASS_IMM8 | CLASS_SIMM8 | CLASS_NONE;  // .MODEL 1
    symbol_state.found_symbol = 0;                                             // whatever was found last
    dispatch_directive(DIR_MODEL);
    run_state.op1_type = CLASS_MEM;  // .MODEL LABEL
    dispatch_directive(DIR_MODEL);
    EXPECT_EQ(pass_state.error_count, 2);
    EXPECT_EQ(object_state.memory_model, 1);
    EXPECT_EQ(pass_state.segment_state, 0);

    symbol_state.found_symbol = 2;
    run_state.op1_type = CLASS_REG8 | CLASS_RM;
    dispatch_directive(DIR_MODEL);  // 8Eh, the value is kept
    EXPECT_EQ(pass_state.error_count, 3);
    EXPECT_EQ(object_state.memory_model, 7);
    EXPECT_EQ(pass_state.segment_state, 0);
    // The table is a local array, so the shared pointer has to be cleared before it goes out of
    // scope. A failed EXPECT does not end the test, so this line is still reached.
    symbol_state.symbol_table = nullptr;
}

TEST_F(LayoutTest, StartStubAndItsSize) {
    enter_tiny_code();
    dispatch_directive(DIR_START);
    // The stub is 21 bytes long (0x15), so the counter goes from 0x100 to 0x115.
    EXPECT_EQ(pass_state.code_counter, 0x115u);
    EXPECT_EQ(emitted(), std::vector<uint8_t>(com_start_stub, com_start_stub + COM_START_STUB_SIZE));
    EXPECT_TRUE(pass_state.segment_state & SEG_START_USED);

    run_state.code_size_pass1 = 0x1234;
    object_state.stack_size = 256;
    object_state.library_total = 0;
    uint8_t stub[COM_START_STUB_SIZE];
    // The size is 0x1234 + 256 + 0 = 0x1334. It stands twice in the expected bytes, low byte
    // first, as 0x34, 0x13.
    fill_start_stub(stub, static_cast<uint16_t>(start_stub_size()));
    const uint8_t expected[COM_START_STUB_SIZE] = {0x50, 0x53, 0x51, 0xB4, 0x4A, 0xBB, 0x34, 0x13, 0xB1, 0x04, 0xD3,
                                                   0xEB, 0x43, 0xCD, 0x21, 0x59, 0x5B, 0x58, 0xBC, 0x34, 0x13};
    EXPECT_EQ(0, memcmp(stub, expected, sizeof stub));

    run_state.code_size_pass1 = 0xFF00;  // + 256 passes FFFFh: 1Ah instead of a wrapped size
    rewrite_start_stub();
    EXPECT_EQ(pass_state.error_count, 1);
}

// One byte past the origin is enough for a refusal, and a refused directive neither writes nor
// moves the counter.
TEST_F(LayoutTest, StartAwayFromTheOrigin) {
    enter_tiny_code();
    pass_state.code_counter = 0x101;
    dispatch_directive(DIR_START);
    EXPECT_EQ(pass_state.error_count, 1);
    EXPECT_EQ(pass_state.code_length, 0u);
    EXPECT_EQ(pass_state.code_counter, 0x101u);
}

TEST_F(LayoutTest, BytesOutsideAnObjectSegmentAreRefused) {
    object_state.memory_model = 1;
    pass_state.segment_state = SEG_MODEL_GIVEN;
    pass_state.code_counter = 0;
    pass_switches.current_counter = &pass_state.code_counter;
    run_state.op1_value = 3;
    run_state.op2_type = CLASS_IMM | CLASS_IMM8;
    run_state.op2_value = 7;
    dispatch_directive(DIR_DUP);
    // The check runs after the directive, and the two calls are tested as a pair. Its argument, 0,
    // equals code_length before the DUP. Outside a segment, the counter and the length must both
    // read 0 afterwards.
    check_output_in_segment(0);
    EXPECT_EQ(pass_state.error_count, 1);
    EXPECT_EQ(pass_state.code_counter, 0u);
    EXPECT_EQ(pass_state.code_length, 0u);
    pass_state.segment_state |= SEG_CODE_ACTIVE;  // inside .CODE the bytes stay
    dispatch_directive(DIR_DUP);
    check_output_in_segment(0);
    // Still 1 from the first half, so the second DUP added no error. Its three items of one byte
    // give the length 3.
    EXPECT_EQ(pass_state.error_count, 1);
    EXPECT_EQ(pass_state.code_length, 3u);
}

// ---- DUP ----

TEST(DupItemSize, ByValue) {
    struct Case {
        int64_t value;
        int size;
    };
    const Case cases[] = {{-128, 1}, {255, 1},         {-129, 2},        {256, 2},         {0xFFFF, 2},
                          {-0x8000, 2}, {-0x8001, 4},  {0x10000, 4},     {0xFFFFFFFFLL, 4}, {-0x80000000LL, 4},
                          {0x100000000LL, 0}, {-0x80000001LL, 0}};
    for (const Case& c : cases) EXPECT_EQ(dup_item_size(c.value), c.size) << c.value;
}

// The size of an item follows from its value: -200 is below -128, so it takes two bytes, 0xFF38,
// stored as 0x38, 0xFF. With CLASS_NONE the type decides and the value is ignored, so the 4 in op2
// yields zero bytes.
TEST_F(LayoutTest, DupWritesItemsOfTheValuesSize) {
    enter_tiny_code();
    struct Case {
        int64_t count;
        OperandClass type;
        int64_t value;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {3, CLASS_IMM, 0x1234, {0x34, 0x12, 0x34, 0x12, 0x34, 0x12}},
        {4, CLASS_NONE, 4, {0, 0, 0, 0}},  // op2 copies the count when there is no value
        {2, CLASS_IMM, -200, {0x38, 0xFF, 0x38, 0xFF}},
        {1, CLASS_IMM, 0x12345678, {0x78, 0x56, 0x34, 0x12}},
    };
    for (const Case& c : cases) {
        pass_state.code_length = 0;
        pass_state.code_counter = 0x100;
        run_state.op1_value = c.count;
        run_state.op2_type = c.type;
        run_state.op2_value = c.value;
        dispatch_directive(DIR_DUP);
        EXPECT_EQ(emitted(), c.bytes) << c.count << " " << c.value;
        EXPECT_EQ(pass_state.code_counter, 0x100 + c.bytes.size());
    }
    EXPECT_EQ(pass_state.error_count, 0);
}

TEST_F(LayoutTest, DupCountIsTestedInFull) {
    enter_tiny_code();
    run_state.op2_type = CLASS_IMM;
    run_state.op2_value = 0;
    // Cut to 32 bits, 0x100000000 would become 0, which is no error, and 0x100000001 would become
    // the valid count 1. Both must be refused, which needs a test of the whole 64-bit number.
    for (int64_t count : {int64_t{0x200001}, int64_t{0x100000000LL}, int64_t{0x100000001LL}, int64_t{-1}}) {
        run_state.op1_value = count;
        dispatch_directive(DIR_DUP);
    }
    run_state.op1_value = 5;
    // Here the count is good but the value fits no item size, which adds the fifth error.
    run_state.op2_value = 0x100000000LL;
    dispatch_directive(DIR_DUP);
    EXPECT_EQ(pass_state.error_count, 5);
    EXPECT_EQ(pass_state.code_counter, 0x100u);
    EXPECT_EQ(pass_state.code_length, 0u);
}

TEST_F(LayoutTest, DupReservesForQuestionMark) {
    enter_tiny_code();
    memset(run_state.token_fields, 0, sizeof run_state.token_fields);
    // op2 is a plain immediate 0, so the text in this field is what tells a reservation from
    // writing zeros. The counter moves by 100 (0x64) to 0x164 without bytes, and dup_uninit_mark
    // records that end position.
    strcpy(run_state.token_fields[3], "?");
    run_state.op1_value = 100;
    run_state.op2_type = CLASS_IMM | CLASS_IMM8 | CLASS_SIMM8;
    run_state.op2_value = 0;
    dispatch_directive(DIR_DUP);
    EXPECT_EQ(pass_state.code_counter, 0x164u);
    EXPECT_EQ(run_state.dup_uninit_mark, 0x164u);
    EXPECT_EQ(pass_state.code_length, 0u);
}

// A zero count raises diagnostic_count but not error_count, and the counter stays put.
TEST_F(LayoutTest, DupZeroCountIsADiagnostic) {
    enter_tiny_code();
    run_state.op1_value = 0;
    run_state.op2_type = CLASS_IMM;
    run_state.op2_value = 5;
    dispatch_directive(DIR_DUP);
    EXPECT_EQ(pass_state.error_count, 0);
    EXPECT_EQ(pass_state.diagnostic_count, 1);
    EXPECT_EQ(pass_state.code_counter, 0x100u);
}

// ---- directives that evaluate their operand again ----

class OperandDirectiveTest : public OperandFixture {
protected:
    void SetUp() override {
        OperandFixture::SetUp();
        run_state.current_pass = 255;
        pass_state.segment_state = SEG_MODEL_GIVEN | SEG_CODE_ACTIVE;
    }
};

// Sizes are rounded up to a multiple of 4: 101 becomes 104. 0FFFCh is already a multiple and
// passes, while 0FFFDh would round to 0x10000, too large for 16 bits. A refused operand leaves the
// 256 set before the case.
TEST_F(OperandDirectiveTest, StackSizes) {
    struct Case {
        const char* operand;
        uint16_t size;
        bool refused;
    };
    const Case cases[] = {{"100", 100, false}, {"101", 104, false}, {"", 256, false},       {"63", 256, true},
                          {"0FFFCh", 0xFFFC, false}, {"0FFFDh", 256, true}, {"10000h", 256, true}};
    for (const Case& c : cases) {
        object_state.stack_size = 256;
        pass_state.error_count = 0;
        set_fields({"", ".STACK", c.operand});
        dispatch_directive(DIR_STACK);
        EXPECT_EQ(object_state.stack_size, c.size) << c.operand;
        EXPECT_EQ(pass_state.error_count, c.refused ? 1 : 0) << c.operand;
    }
}

// Without an operand the stub has four bytes, with one it has five. The operand supplies a single
// byte: -1 gives 0xFF and leaves the 0x4C next to it unchanged.
TEST_F(OperandDirectiveTest, ExitStubs) {
    struct Case {
        const char* operand;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {{"", {0xB4, 0x4C, 0xCD, 0x21}},
                          {"1", {0xB8, 0x01, 0x4C, 0xCD, 0x21}},
                          {"-1", {0xB8, 0xFF, 0x4C, 0xCD, 0x21}}};
    for (const Case& c : cases) {
        pass_state.code_length = 0;
        pass_state.code_counter = 0x100;
        set_fields({"", ".EXIT", c.operand});
        dispatch_directive(DIR_EXIT);
        EXPECT_EQ(std::vector<uint8_t>(run_state.code_buffer, run_state.code_buffer + pass_state.code_length), c.bytes) << c.operand;
        EXPECT_EQ(pass_state.code_counter, 0x100 + c.bytes.size());
    }
}

}  // namespace
