// encoder_test.cpp: the encoder on operands given directly (as the operand
// evaluator would leave them), so that each case shows one encoding rule:
// prefixes in 16- and 32-bit code, ModRM/SIB/displacement, direct addresses,
// immediates, the x87 lead bytes, and the sizes that pass 1 counts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver.h"
#include "encoder.h"
#include "mnemonic_table.h"
#include "state.h"
#include "statement.h"

namespace {

// `type` is a set of class bits. For a register, `value` is C0h plus its code, ready as a ModRM
// byte with the register in r/m, and `reg` is the code shifted left by 3 for the middle field. MOV
// AX,BX joins C3h and 00h to C3h; MOV EAX,EBX uses the store form and joins C0h and 18h to D8h.
struct Operand {
    uint32_t type;
    int64_t value;
    int64_t reg;
};

// Operands as evaluate_operand leaves them.
constexpr Operand NONE{0x400, 0, 0};
constexpr Operand AL{0x15, 0xC0, 0x00};
constexpr Operand CL{0x4014, 0xC1, 0x08};
// The bit 02h, which BX lacks, marks the accumulator and opens its short rows: ADD AX,5 becomes 05
// 05 00, while ADD BX,5 becomes 83 C3 05.
constexpr Operand AX{0x1A, 0xC0, 0x00};
constexpr Operand BX{0x18, 0xC3, 0x18};
constexpr Operand SI{0x18, 0xC6, 0x30};
constexpr Operand EAX{0x81A, 0xC0, 0x00};
constexpr Operand EBX{0x818, 0xC3, 0x18};
constexpr Operand DS{0x40, 0xC3, 0x18};
constexpr Operand FS{0x840, 0xC4, 0x20};
constexpr Operand CR0{0x10000, 0xC0, 0x00};
constexpr Operand CR3{0x10000, 0xC3, 0x18};
// ST0 has a type bit of its own because the operand order picks the opcode: FDIV ST2,ST0 is DC FA
// and FDIV ST0,ST2 is D8 F2.
constexpr Operand ST0{0x100000, 0xC0, 0x00};
constexpr Operand ST1{0x40000, 0xC1, 0x08};
constexpr Operand ST2{0x40000, 0xC2, 0x10};
constexpr Operand MEM_BX_SI{0x10, 0, 0};  // [BX+SI] and friends: r/m code 0
constexpr Operand MEM_BX{0x10, 7, 0};
constexpr Operand MEM32{0x810, 4, 0};     // 32-bit addressing: r/m 100, rm_code decides

// The classes nest, so that a row asking for a wider immediate also takes a narrow one: 300 gives
// 200h, 200 gives 300h, 5 gives 8300h and 1 gives 8700h. The 400h set for 1 is also the whole type
// of NONE, so an absent operand is recognised by the full value, not by that bit.
Operand immediate(int64_t value) {
    uint32_t type = 0x200;
    if (value >= -256 && value <= 255) type |= 0x100;
    if (value >= -128 && value <= 127) type |= 0x8000;
    if (value == 1) type |= 0x400;
    return {type, value, 0};
}
Operand address(int64_t value) { return {0x80, value, 0}; }

// The memory part of an operand; the defaults mean no displacement and no 32-bit registers. With
// two registers, rm_code holds the index in its low byte and the base in its high byte: 0306h with
// scale 2 gives the SIB byte B3h. With none it is the SIB byte itself, as 24h shows.
struct Memory {
    // The displacement's size follows these bits, not the value alone: 5 with 8300h takes one
    // byte, but 5 with 8380h takes a word because 80h marks an address.
    uint32_t disp_type = 0x400;
    int64_t disp_value = 0;
    uint16_t rm_code = 0;
    uint16_t reg_count = 0;
    uint8_t scale = 0;
};

struct Case {
    const char* name;
    Operand op1;
    Operand op2;
    bool pmode;
    const char* bytes;  // expected, hex with blanks
    Memory memory;
};

// Stands in for an allocated code block. TearDown takes the pointer out of run_state so that it
// does not stay behind after the test.
uint8_t buffer[CODE_BUFFER_SIZE];

class EncoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_assembler_state();
        run_state.code_buffer = buffer;
        // This is the .X86 mask 1FFFh without its MMX bit, which leaves the other processor levels
        // and the x87 open to the table.
        pass_switches.cpu_mask = 0x0FFF;
    }
    void TearDown() override { run_state.code_buffer = nullptr; }

    // Encodes in the given pass; returns the bytes as hex text, or "no row".
    std::string encode(const Case& c, uint8_t pass) {
        // Restarts the output but not code_counter, which the caller sets, since relative operands
        // and the size check depend on it.
        run_state.current_pass = pass;
        pass_state.code_length = 0;
        pass_switches.pmode = c.pmode;
        std::strcpy(run_state.token_fields[1], c.name);
        run_state.token_fields[4][0] = 0;
        run_state.op1_type = c.op1.type;
        run_state.op1_value = c.op1.value;
        run_state.op1_reg = c.op1.reg;
        run_state.op2_type = c.op2.type;
        // A lone operand is mirrored into the second slot while op2_type still says absent. For
        // FLD ST1 both values are C1h.
        run_state.op2_value = c.op2.type == 0x400 ? c.op1.value : c.op2.value;
        run_state.op2_reg = c.op2.type == 0x400 ? c.op1.reg : c.op2.reg;
        run_state.disp_type = c.memory.disp_type;
        run_state.disp_value = c.memory.disp_value;
        line_state.rm_code = c.memory.rm_code;
        line_state.mem_reg_count = c.memory.reg_count;
        line_state.sib_scale = c.memory.scale;
        // The row must be found before encoding, which works from it. "no row" matches no expected
        // text, so a failed search shows up as a plain mismatch.
        if (!find_instruction_form()) return "no row";
        encode_instruction();
        std::string text;
        for (uint32_t i = 0; i < pass_state.code_length; i++) {
            // Room for a blank, two digits and the closing NUL.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%s%02X", i ? " " : "", run_state.code_buffer[i]);
            text += hex;
        }
        return text;
    }
};

TEST_F(EncoderTest, EncodesEachRuleAndCountsTheSameSizeInPassOne) {
    // 66h appears where operand size and code size differ, and also where a value needs it: MOV
    // AX,12345h in 16-bit code gets 66h and four immediate bytes. 67h does the same for addresses
    // and stands before 66h, as in 67 66 8B 07. An index without a base needs a four-byte
    // displacement even if it is zero, hence 04 B5 00 00 00 00.
    const std::vector<Case> cases = {
        // ModRM with r/m code and displacement, 16-bit addressing
        {"MOV", AX, MEM_BX_SI, false, "8B 00", {}},
        {"MOV", AX, MEM_BX_SI, false, "8B 40 05", {0x8300, 5}},
        {"MOV", AX, MEM_BX_SI, false, "8B 80 2C 01", {0x200, 300}},
        {"MOV", AX, MEM_BX_SI, false, "8B 80 05 00", {0x8380, 5}},  // a label part: never a byte
        // operand-size prefix by register and by value
        {"MOV", AX, BX, false, "8B C3", {}},
        {"MOV", AX, BX, true, "66 8B C3", {}},
        {"MOV", EAX, EBX, false, "66 89 D8", {}},
        {"MOV", EAX, EBX, true, "89 D8", {}},
        {"MOV", AX, immediate(0x12345), false, "66 B8 45 23 01 00", {}},
        {"MOV", DS, AX, false, "8E D8", {}},
        {"MOV", DS, AX, true, "8E D8", {}},
        {"MOV", EAX, CR0, false, "0F 20 C0", {}},
        {"MOV", CR3, EAX, false, "0F 22 D8", {}},
        // 32-bit addressing: SIB forms
        {"MOV", AX, MEM32, false, "67 8B 03", {0x400, 0, 3, 1}},
        {"MOV", AX, MEM32, false, "67 8B 04 24", {0x400, 0, 0x24, 0}},
        {"MOV", AX, MEM32, false, "67 8B 04 B3", {0x400, 0, 0x0306, 2, 2}},
        {"MOV", AX, MEM32, false, "67 8B 04 B5 00 00 00 00", {0x400, 0, 6, 1, 2}},
        {"MOV", AX, MEM32, false, "67 8B 04 B5 05 00 00 00", {0x8300, 5, 6, 1, 2}},
        {"MOV", AX, MEM32, true, "66 8B 43 08", {0x8300, 8, 3, 1}},
        {"MOV", AX, MEM32, true, "66 8B 83 00 01 00 00", {0x300, 256, 3, 1}},
        {"MOV", AX, MEM_BX, true, "67 66 8B 07", {}},
        // direct addresses: through ModRM and the moffs form
        {"MOV", BX, address(0x1234), false, "8B 1E 34 12", {}},
        {"MOV", BX, address(0x1234), true, "66 8B 1D 34 12 00 00", {}},
        {"MOV", AX, address(0x1234), false, "A1 34 12", {}},
        {"MOV", AX, address(0x12345), false, "67 A1 45 23 01 00", {}},
        {"MOV", BX, address(0x12345), false, "67 8B 1D 45 23 01 00", {}},
        {"MOV", AX, address(0x12345), true, "66 A1 45 23 01 00", {}},
        {"INCW", address(0x1234), NONE, false, "FF 06 34 12", {}},
        // immediates
        {"ADD", AX, immediate(5), false, "05 05 00", {}},
        {"ADD", BX, immediate(5), false, "83 C3 05", {}},
        {"ADD", BX, immediate(300), false, "81 C3 2C 01", {}},
        {"PUSH", immediate(5), NONE, false, "6A 05", {}},
        {"PUSH", immediate(300), NONE, false, "68 2C 01", {}},
        {"PUSH", immediate(300), NONE, true, "68 2C 01 00 00", {}},
        {"PUSHD", immediate(5), NONE, false, "66 6A 05", {}},
        {"PUSHD", immediate(300), NONE, false, "66 68 2C 01 00 00", {}},
        {"MOVW", MEM_BX, immediate(300), true, "67 66 C7 07 2C 01", {}},
        {"MOVD", MEM_BX, immediate(300), false, "66 C7 07 2C 01 00 00", {}},
        {"INT", immediate(0x21), NONE, false, "CD 21", {}},
        {"AAD", NONE, NONE, false, "D5 0A", {}},
        {"AAD", immediate(16), NONE, false, "D5 10", {}},
        // opcode adjustments
        {"PUSH", FS, NONE, false, "0F A0", {}},
        {"PUSH", DS, NONE, false, "1E", {}},
        {"XCHG", AX, SI, false, "96", {}},
        {"SHL", AX, CL, false, "D3 E0", {}},
        {"SHL", AX, immediate(1), false, "D1 E0", {}},
        {"SETE", AL, NONE, false, "0F 94 C0", {}},
        {"CMOVE", AX, BX, false, "0F 44 C3", {}},
        // rows without operands
        {"CDQ", NONE, NONE, false, "66 99", {}},
        {"CDQ", NONE, NONE, true, "99", {}},
        {"CBW", NONE, NONE, true, "66 98", {}},
        {"MOVSW", NONE, NONE, true, "66 A5", {}},
        {"PUSHA", NONE, NONE, true, "66 60", {}},
        {"CPUID", NONE, NONE, false, "0F A2", {}},
        {"FS:", NONE, NONE, false, "64", {}},  // no 66h before a prefix
        {"GS:", NONE, NONE, false, "65", {}},
        {"ICEBP", NONE, NONE, false, "F1", {}},
        // word shifts by CL on memory keep their 66h in 32-bit code
        {"SHLW", MEM32, CL, true, "66 D3 23", {0x400, 0, 3, 1}},
        {"SHLW", MEM_BX, CL, false, "D3 27", {}},
        {"RCLD", MEM_BX, CL, false, "66 D3 17", {}},
        // x87
        {"FLD", ST1, NONE, false, "D9 C1", {}},
        {"FXCH", NONE, NONE, false, "D9 C9", {}},
        {"FDIV", ST2, ST0, false, "DC FA", {}},
        {"FDIV", ST0, ST2, false, "D8 F2", {}},
        {"FADDP", NONE, NONE, false, "DE C1", {}},
        {"FSTCWW", MEM_BX, NONE, false, "9B D9 3F", {}},
        {"FNSTCWW", MEM_BX, NONE, false, "D9 3F", {}},
        {"FSTCWW", MEM32, NONE, false, "9B 67 D9 3B", {0x400, 0, 3, 1}},
        {"FINIT", NONE, NONE, false, "9B DB E3", {}},
        {"FLDD", MEM_BX, NONE, true, "67 D9 07", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.pmode ? " (32-bit)" : " (16-bit)") + " want " + c.bytes);
        // Both passes start from the same address so that their sizes can be compared.
        pass_state.code_counter = 0x100;
        encode(c, 1);
        // Taken before the counter is set back. If pass 1 counted another size than the final pass
        // writes, the labels behind the instruction would be wrong.
        uint32_t pass1_size = pass_state.code_counter - 0x100;
        pass_state.code_counter = 0x100;
        std::string bytes = encode(c, 255);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(pass_state.code_counter - 0x100, pass_state.code_length);
        EXPECT_EQ(pass1_size, pass_state.code_length);
        // The count is not reset between cases, so an error in one case also fails the ones after
        // it.
        EXPECT_EQ(pass_state.error_count, 0);
    }
}

TEST_F(EncoderTest, MovesTheWaitByteInFrontOfTheOverridePrefixes) {
    // ES: was emitted by the operand's override before the encoder ran.
    Case c{"FSTCWW", MEM32, NONE, false, "", {0x400, 0, 3, 1}};
    // The state is set by hand because encode() would clear code_length and lose the override byte
    // placed below.
    run_state.current_pass = 255;
    pass_state.code_length = 0;
    // The statement begins at offset 0, before the override. 9Bh has to go there, not to the point
    // where the encoder starts writing.
    run_state.statement_code_start = 0;
    buffer[pass_state.code_length++] = 0x26;
    pass_switches.pmode = false;
    std::strcpy(run_state.token_fields[1], c.name);
    run_state.op1_type = c.op1.type;
    run_state.op1_value = c.op1.value;
    run_state.op2_type = 0x400;
    run_state.op2_value = c.op1.value;
    line_state.rm_code = 3;
    line_state.mem_reg_count = 1;
    ASSERT_TRUE(find_instruction_form());
    encode_instruction();
    ASSERT_EQ(pass_state.code_length, 5u);
    // The order is wait, ES override, address size, opcode, ModRM. 3Bh is extension 7 in the
    // middle field with r/m 3.
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 5), (std::vector<uint8_t>{0x9B, 0x26, 0x67, 0xD9, 0x3B}));
}

TEST_F(EncoderTest, ReportsAnOversizedWordImmediateAndStopsBeforeIt) {
    // -9000h is -36864, below the -32768 that a signed word reaches.
    Case c{"MOV", BX, immediate(-0x9000), false, "", {}};
    std::string bytes = encode(c, 255);
    EXPECT_EQ(pass_state.error_count, 1);  // 17h
    EXPECT_EQ(bytes, "66 BB");  // the value also asked for 66h; no immediate follows
}

TEST_F(EncoderTest, FarCallToALabelIsRefusedInAComImageButStillSized) {
    // An operand of class FAR alone (a label also has 80h and takes the
    // FFh /3 row) reaches the 9Ah row: 9Ah and a relative word.
    Case c{"CALLF", {0x2000, 0x200, 0}, NONE, false, "", {}};
    pass_state.code_counter = 0x100;
    // The word counts from the end of the three-byte instruction: 200h - 103h = FDh, low byte
    // first.
    EXPECT_EQ(encode(c, 255), "9A FD 00");
    EXPECT_EQ(pass_state.error_count, 1);  // 7Ah in every pass
}

TEST_F(EncoderTest, Imm8TakesMinus128To255) {
    // A negative byte may also arrive as a 16-bit word: FF80h is -128 and fits, while FF7Fh is
    // -129 and does not.
    const struct {
        int64_t value;
        bool fits;
    } cases[] = {{0, true}, {255, true}, {(uint16_t)-128, true}, {-128, true}, {256, false}, {(uint16_t)-129, false}};
    run_state.current_pass = PASS_FINAL;
    for (const auto& c : cases) {
        // The count runs on from case to case, so each one is judged by the difference.
        int errors = pass_state.error_count;
        InstructionBytes ins{};
        put_imm8(&ins, c.value);
        EXPECT_EQ(pass_state.error_count - errors, c.fits ? 0 : 1) << c.value;
        // The low byte is stored even when the value is refused, which keeps the instruction's
        // length the same: 256 reports an error and still gives 00h.
        ASSERT_EQ(ins.length, 1);
        EXPECT_EQ(ins.bytes[0], (uint8_t)c.value);
    }
}

}  // namespace
