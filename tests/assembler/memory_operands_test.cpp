// Memory operands: 16- and 32-bit addressing, displacements, SIB material,
// forward references, segment overrides and the classes of immediates.
#include <algorithm>
#include <string>

#include "literals.h"
#include "memory_operands.h"
#include "operand_fixture.h"
#include "operands.h"

namespace {

class MemoryOperandTest : public OperandFixture {
  protected:
    // Evaluates `text` as operand 2 of a MOV line, after the per-line resets.
    bool evaluate(const char* text) {
        set_fields({"", "MOV", "AX", text});
        run_state.disp_type = CLASS_NONE;
        line_state.rm_code = line_state.mem_reg_count = 0;
        line_state.sib_scale = 0;
        return evaluate_operand(run_state.token_fields[3], 3, false);
    }
};

TEST_F(MemoryOperandTest, ClassifiesImmediates) {
    const struct {
        int64_t value;
        OperandClass type;
    } cases[] = {
            {1, 0x8700},   {0, 0x8300},   {-128, 0x8300}, {127, 0x8300}, {-129, 0x300},
            {128, 0x300},  {-256, 0x300}, {255, 0x300},   {256, 0x200},  {-257, 0x200},
            {0x123456789LL, 0x200},
    };
    for (const auto& c : cases) EXPECT_EQ(classify_immediate(c.value), c.type) << c.value;
}

TEST_F(MemoryOperandTest, SixteenBitAddressing) {
    define_label("VAR", 0x50);
    final_pass();
    const struct {
        const char* text;
        OperandClass type;
        int64_t value;
        OperandClass disp_type;
        int64_t disp_value;
    } cases[] = {
            {"[BX+SI]", 0x10, 0, 0x400, 0},       {"[SI+BX]", 0x10, 0, 0x400, 0},
            {"[BX+DI]", 0x10, 1, 0x400, 0},       {"[BP+SI]", 0x10, 2, 0x400, 0},
            {"[DI+BP]", 0x10, 3, 0x400, 0},       {"[BP+DI+5]", 0x10, 3, 0x8300, 5},
            {"[SI]", 0x10, 4, 0x400, 0},          {"[BP]", 0x10, 6, 0x8000, 0},
            {"[BP+0]", 0x10, 6, 0x8300, 0},       {"[BX+5]", 0x10, 7, 0x8300, 5},
            {"[BX+300]", 0x10, 7, 0x200, 300},    {"[BX-2]", 0x10, 7, 0x8300, -2},
            {"[BX][SI]", 0x10, 0, 0x400, 0},      {"[BX+SI+1]", 0x10, 0, 0x8700, 1},
            // A label keeps a word displacement even when it fits a byte.
            {"VAR[BX]", 0x10, 7, 0x8380, 0x50},   {"[BX+VAR]", 0x10, 7, 0x8380, 0x50},
            {"[BX]VAR", 0x10, 7, 0x8380, 0x50},   {"[BX+VAR+2]", 0x10, 7, 0x8380, 0x52},
            // No register: a direct address.
            {"[1234H]", 0x80, 0x1234, 0x400, 0},  {"VAR", 0x80, 0x50, 0x400, 0},
            {"[VAR+2]", 0x80, 0x52, 0x400, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(evaluate(c.text)) << c.text;
        EXPECT_EQ(run_state.expr_type, c.type) << c.text;
        EXPECT_EQ(run_state.expr_value, c.value) << c.text;
        EXPECT_EQ(run_state.disp_type, c.disp_type) << c.text;
        if (run_state.disp_type != CLASS_NONE) {
            EXPECT_EQ(run_state.disp_value, c.disp_value) << c.text;
        }
        EXPECT_EQ(line_state.mem_reg_count, 0) << c.text;
    }
    EXPECT_EQ(console(), "");
}

TEST_F(MemoryOperandTest, ThirtyTwoBitAddressing) {
    define_label("VAR", 0x50);
    final_pass();
    const struct {
        const char* text;
        uint16_t rm_code;
        uint16_t registers;
        uint8_t scale;
        OperandClass disp_type;
        int64_t disp_value;
    } cases[] = {
            {"[EBX+ESI*4]", 0x0306, 2, 2, 0x400, 0},  {"[ESI*4+EBX]", 0x0603, 2, 2, 0x400, 0},
            {"[ESI*4]", 6, 1, 2, 0x400, 0},           {"[EAX+ECX-8]", 0x0001, 2, 0, 0x8300, -8},
            {"[EBX+ESI*8+1000]", 0x0306, 2, 3, 0x200, 1000},
            {"[EBP+ESI]", 0x0506, 2, 0, 0x8300, 0},   {"[EBX+VAR]", 3, 1, 0, 0x8380, 0x50},
            {"[ESP+8]", 0x24, 1, 0, 0x8300, 8},
            // ESP cannot be an index: it always goes into the SIB base.
            {"[EBX+ESP]", 0x0403, 2, 0, 0x400, 0},    {"[ESP+EBX*2]", 0x0403, 2, 1, 0x400, 0},
            {"[ESI*4+ESP]", 0x0406, 2, 2, 0x400, 0},  {"[ESP+VAR]", 0x24, 1, 0, 0x8380, 0x50},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(evaluate(c.text)) << c.text;
        EXPECT_EQ(run_state.expr_type, 0x810u) << c.text;
        EXPECT_EQ(run_state.expr_value, 4) << c.text;
        EXPECT_EQ(line_state.rm_code, c.rm_code) << c.text;
        EXPECT_EQ(line_state.mem_reg_count, c.registers) << c.text;
        EXPECT_EQ(line_state.sib_scale, c.scale) << c.text;
        EXPECT_EQ(run_state.disp_type, c.disp_type) << c.text;
        EXPECT_EQ(run_state.disp_value, c.disp_value) << c.text;
    }
    EXPECT_EQ(console(), "");
}

// The whole field [ESP], [EBX] or [EBP] is a predefined symbol: the
// register-indirect value, with the SIB byte of [ESP] and the displacement
// byte of [EBP].
TEST_F(MemoryOperandTest, RegisterIndirectFields) {
    ASSERT_TRUE(evaluate("[ESP]"));
    EXPECT_EQ(run_state.expr_type, 0x810u);
    EXPECT_EQ(line_state.rm_code, 0x24);
    ASSERT_TRUE(evaluate("[EBX]"));
    EXPECT_EQ(run_state.expr_value, 3);
    EXPECT_EQ(line_state.rm_code, 0);
    EXPECT_EQ(run_state.disp_type, 0x400u);
    ASSERT_TRUE(evaluate("[EBP]"));
    EXPECT_EQ(run_state.expr_value, 5);
    EXPECT_EQ(run_state.disp_type, 0x8000u);
}

// Both passes must give the same size: a label keeps its mark (a word or
// dword displacement) whatever its address, and [ESP+label] keeps its SIB.
TEST_F(MemoryOperandTest, ForwardLabelsGiveTheSameFormInBothPasses) {
    const char* texts[] = {"[BX+FWD]", "[BP+SI+FWD]", "[ESP+FWD]", "[EBX+FWD]"};
    OperandClass pass1_disp[4];
    uint16_t pass1_rm[4];
    for (int i = 0; i < 4; i++) {
        ASSERT_TRUE(evaluate(texts[i])) << texts[i];
        pass1_disp[i] = run_state.disp_type;
        pass1_rm[i] = line_state.rm_code;
        EXPECT_TRUE(run_state.disp_type & CLASS_MEM) << texts[i];
    }
    define_label("FWD", 0);  // address 0, as the first data label of a segment
    final_pass();
    for (int i = 0; i < 4; i++) {
        ASSERT_TRUE(evaluate(texts[i])) << texts[i];
        EXPECT_EQ(run_state.disp_type & ~0x8700u, pass1_disp[i] & ~0x8700u) << texts[i];
        EXPECT_EQ(line_state.rm_code, pass1_rm[i]) << texts[i];
        EXPECT_EQ(run_state.disp_value, 0) << texts[i];
    }
    EXPECT_EQ(pass1_rm[2], 0x24);
}

TEST_F(MemoryOperandTest, UndefinedNameIsAForwardReferenceInPassOne) {
    ASSERT_TRUE(evaluate("FOO"));
    EXPECT_EQ(run_state.expr_type, 0x80u);
    EXPECT_EQ(run_state.expr_value, 0x100);
    EXPECT_EQ(console(), "");

    final_pass();
    EXPECT_FALSE(evaluate("FOO"));
    EXPECT_EQ(run_state.expr_type, 0x1080u);
    const std::string out = console();
    EXPECT_NE(out.find("error 21h"), std::string::npos) << out;
    EXPECT_NE(out.find("Symbol not defined:  FOO"), std::string::npos) << out;

    EXPECT_FALSE(evaluate("[BX+BAR]"));
    EXPECT_NE(console().find("Symbol not defined:  BAR"), std::string::npos);
}

TEST_F(MemoryOperandTest, RegisterCombinationErrors) {
    final_pass();
    const char* bad[] = {"[BX+BP]",       "[SI+DI]",   "[BX+SI+DI]", "[SI+SI]",  "[AX]",
                                              "[EAX+EBX+ECX]", "[ESP+ESP]", "[ESP*2]",    "[BX+ESI]"};
    for (const char* text : bad) {
        EXPECT_TRUE(evaluate(text)) << text;
        EXPECT_TRUE(reported("error 3Eh")) << text;
    }
    // After the error 16-bit addressing encodes r/m 0, 32-bit addressing [EAX].
    evaluate("[BX+BP]");
    EXPECT_EQ(run_state.expr_value, 0);
    evaluate("[EAX+EBX+ECX]");
    EXPECT_EQ(line_state.rm_code, 0);
    EXPECT_EQ(line_state.mem_reg_count, 1);
    console();

    // In pass 1 nothing is reported, but the form is the same.
    run_state.current_pass = 1;
    EXPECT_TRUE(evaluate("[BX+BP]"));
    EXPECT_EQ(console(), "");
}

TEST_F(MemoryOperandTest, LoneMinusIsASyntaxErrorInEveryPass) {
    EXPECT_TRUE(evaluate("[BX-]"));
    EXPECT_TRUE(reported("error 22h"));
    final_pass();
    EXPECT_TRUE(evaluate("[BX-]"));
    EXPECT_TRUE(reported("error 22h"));
    EXPECT_EQ(run_state.expr_value, 7);
}

// A term longer than its buffer is refused with a syntax error, whatever
// the length of the field (up to 1023 characters).
TEST_F(MemoryOperandTest, OverlongTermIsRefused) {
    std::string text = "[BX+" + std::string(300, 'A') + "]";
    EXPECT_FALSE(evaluate(text.c_str()));
    EXPECT_EQ(run_state.expr_type, 0x1080u);
    final_pass();
    EXPECT_FALSE(evaluate(text.c_str()));
    EXPECT_TRUE(reported("error 22h"));

    const std::string longest = "[" + std::string(TOKEN_FIELD_SIZE - 3, '7') + "]";
    EXPECT_FALSE(evaluate(longest.c_str()));
    // A term just inside the buffer is read as usual.
    define_label(std::string(250, 'B').c_str(), 0x1234);
    const std::string fits = "[SI+" + std::string(250, 'B') + "]";
    EXPECT_TRUE(evaluate(fits.c_str()));
    EXPECT_EQ(run_state.disp_value, 0x1234);
}

TEST_F(MemoryOperandTest, StrayCharactersEndAsUndefinedNames) {
    final_pass();
    const char* texts[] = {"[BX)]", "-[SI]", "[BX-[SI]]", "[*3]", "[BX]]"};
    for (const char* text : texts) {
        EXPECT_FALSE(evaluate(text)) << text;
        EXPECT_TRUE(reported("error 21h")) << text;
    }
}

// Operand texts built from the splitter's delimiters, registers and names, up
// to the longest field: each one gives a result or an error, never a read
// outside its buffers (the sanitizer build watches).
TEST_F(MemoryOperandTest, ArbitraryTextsStayInBounds) {
    const char* atoms[] = {"[", "]", "+", "-", "*", "(", ")", "->", "BX", "SI", "BP", "EAX",
                           "ESP", "EBP", "4", "300", "VAR", "X", "ES:", "SIZEOF(", "'", "?", "$"};
    define_label("VAR", 0x1234);
    uint32_t seed = 12345;
    std::string text;
    for (int pass : {1, 255}) {
        run_state.current_pass = static_cast<uint8_t>(pass);
        for (int i = 0; i < 3000; i++) {
            text.clear();
            const int pieces = 1 + static_cast<int>(seed % 12);
            for (int k = 0; k < pieces; k++) {
                seed = seed * 1103515245u + 12345u;
                text += atoms[(seed >> 16) % (sizeof atoms / sizeof atoms[0])];
            }
            if (i % 100 == 0) text += std::string(TOKEN_FIELD_SIZE - 1 - text.size() % 64 - 64, 'A');
            text.resize(std::min<size_t>(text.size(), TOKEN_FIELD_SIZE - 1));
            evaluate(text.c_str());
        }
        console();
    }
}

TEST_F(MemoryOperandTest, SegmentOverrides) {
    final_pass();
    const struct {
        const char* field;
        uint8_t prefix;
    } cases[] = {{"CS:[BX]", 0x2E}, {"DS:[BP+2]", 0x3E}, {"ES:[DI]", 0x26},
                              {"SS:[SI]", 0x36}, {"FS:[BX]", 0x64},   {"GS:VAR", 0x65}};
    for (const auto& c : cases) {
        char field[TOKEN_FIELD_SIZE];
        strcpy(field, c.field);
        pass_state.code_length = 0;
        const uint32_t counter = *pass_switches.current_counter;
        apply_segment_override(field);
        EXPECT_STREQ(field, c.field + 3);
        ASSERT_EQ(pass_state.code_length, 1u) << c.field;
        EXPECT_EQ(run_state.code_buffer[0], c.prefix) << c.field;
        EXPECT_EQ(*pass_switches.current_counter, counter + 1) << c.field;
    }
    EXPECT_EQ(console(), "");
}

TEST_F(MemoryOperandTest, DsOverrideDiagnostic) {
    final_pass();
    const struct {
        const char* field;
        bool diagnostic;
    } cases[] = {{"DS:[BX]", true},     {"DS:[BP+2]", false},  {"DS:[EBP]", false},
                              {"DS:[ESP+4]", false}, {"DS:[EBX+BPX]", true}, {"DS:VAR", false}};
    for (const auto& c : cases) {
        char field[TOKEN_FIELD_SIZE];
        strcpy(field, c.field);
        apply_segment_override(field);
        EXPECT_EQ(reported("diag 13h"), c.diagnostic) << c.field;
    }
}

TEST_F(MemoryOperandTest, OverrideErrorsLeaveTheField) {
    pass_switches.cpu_mask = 0x0F;  // up to 286P
    final_pass();
    char field[TOKEN_FIELD_SIZE] = "FS:[BX]";
    apply_segment_override(field);
    EXPECT_TRUE(reported("error 80h"));
    EXPECT_STREQ(field, "FS:[BX]");
    strcpy(field, "XS:[BX]");
    apply_segment_override(field);
    EXPECT_TRUE(reported("error 60h"));
    EXPECT_STREQ(field, "XS:[BX]");
    EXPECT_EQ(pass_state.code_length, 0u);
    EXPECT_EQ(*pass_switches.current_counter, 0x100u);
}

// In pass 1 the counter advances but nothing reaches the code buffer.
TEST_F(MemoryOperandTest, OverrideInPassOneCountsOnly) {
    char field[TOKEN_FIELD_SIZE] = "ES:[DI]";
    apply_segment_override(field);
    EXPECT_STREQ(field, "[DI]");
    EXPECT_EQ(pass_state.code_length, 0u);
    EXPECT_EQ(*pass_switches.current_counter, 0x101u);
}

}  // namespace
