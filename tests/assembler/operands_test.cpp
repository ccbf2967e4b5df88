// Operand evaluation: the order of the steps, LOW/HIGH with their field moves,
// OFFSET, SIZEOF, structure members and library externals.
#include <string>

#include "operand_fixture.h"
#include "operands.h"
#include "struct_operands.h"

namespace {

// Calls the operand evaluator and its SIZEOF and structure-member helpers directly and compares
// what they leave in run_state: the class in expr_type, the value in expr_value, and register,
// displacement or real bytes where they apply. A test puts a source line into the token fields,
// picks an operand by its index and reads the captured console for error numbers. Labels are
// entered as in pass 1, and final_pass() then switches to pass 255, where undefined names are
// reported. State carries over between calls in one test: evaluation can shift the token fields,
// and reading the console empties it.
class OperandTest : public OperandFixture {
  protected:
    // Evaluates field `index` of the line `fields` (label first).
    static bool evaluate_field(std::initializer_list<const char*> fields, int index) {
        set_fields(fields);
        return evaluate_operand(run_state.token_fields[index], index, false);
    }
};

TEST_F(OperandTest, EmptyDollarAndQuestionMark) {
    EXPECT_FALSE(evaluate_operand("", 2, false));
    EXPECT_EQ(run_state.expr_type, 0x400u);

    pass_state.code_counter = 0x12345;
    EXPECT_TRUE(evaluate_operand("$", 2, false));
    EXPECT_EQ(run_state.expr_type, 0x200u);  // never classified
    EXPECT_EQ(run_state.expr_value, 0x12345);

    EXPECT_TRUE(evaluate_operand("?", 2, false));
    EXPECT_EQ(run_state.expr_type, 0x8300u);
    EXPECT_EQ(run_state.expr_value, 0);
}

TEST_F(OperandTest, QuotedTextIsNoValue) {
    EXPECT_TRUE(evaluate_operand("'Hello, world'", 2, false));
    EXPECT_EQ(run_state.expr_type, 0x400u);
    EXPECT_TRUE(evaluate_operand("'", 2, false));
    EXPECT_EQ(run_state.expr_type, 0x400u);
}

TEST_F(OperandTest, CharacterAndRealConstants) {
    EXPECT_TRUE(evaluate_operand("'AB'", 3, false));
    EXPECT_EQ(run_state.expr_value, 0x4142);
    EXPECT_EQ(run_state.expr_type, 0x200u);
    // The data definitions keep a quoted text for themselves.
    EXPECT_TRUE(evaluate_operand("'AB'", 3, true));
    EXPECT_EQ(run_state.expr_type, 0x400u);

    const struct {
        const char* text;
        OperandClass type;
        uint16_t size;
    } reals[] = {{"!1.5", 0x2000200, 4}, {"#-2.25", 0x4000200, 8}, {"@0.1", 0x8000200, 10}};
    for (const auto& c : reals) {
        ASSERT_TRUE(evaluate_operand(c.text, 3, false)) << c.text;
        EXPECT_EQ(run_state.expr_type, c.type) << c.text;
        EXPECT_EQ(run_state.float_size, c.size) << c.text;
    }
    // 0.1 is 1.6 times 2 to the power -4; with the bias 16383 the exponent is 16379, or 3FFBh,
    // stored low byte first in bytes 8 and 9.
    EXPECT_EQ(run_state.float_immediate[8], 0xFB);  // 0.1 as 10 bytes: exponent 3FFBh
    EXPECT_EQ(run_state.float_immediate[9], 0x3F);

    // No digit after the mark: the later steps see the text.
    EXPECT_TRUE(evaluate_operand("!X", 3, false));
    EXPECT_EQ(run_state.expr_type, 0x80u);
}

TEST_F(OperandTest, HexWithoutLeadingZeroGoesOn) {
    final_pass();
    EXPECT_FALSE(evaluate_field({"", "MOV", "AX", "ABH"}, 3));
    const std::string out = console();
    EXPECT_NE(out.find("error 33h"), std::string::npos) << out;
    EXPECT_NE(out.find("error 21h"), std::string::npos) << out;
}

TEST_F(OperandTest, RegistersAndLabels) {
    define_label("ABH", 0x1234);
    EXPECT_TRUE(evaluate_field({"", "MOV", "CL", "ABH"}, 2));
    EXPECT_EQ(run_state.expr_type, 0x4014u);
    EXPECT_EQ(run_state.expr_value, 0xC1);
    // CL is register 1: expr_value is C0h plus 1, and expr_reg holds 1 shifted left by three bits,
    // 08h. BX is register 3, hence 18h at the end.
    EXPECT_EQ(run_state.expr_reg, 0x08);
    // A label named like a hex number is the label.
    EXPECT_TRUE(evaluate_operand(run_state.token_fields[3], 3, false));
    EXPECT_EQ(run_state.expr_type, 0x80u);
    EXPECT_EQ(run_state.expr_value, 0x1234);
    EXPECT_EQ(run_state.expr_reg, 0);
    // Only symbols write expr_reg: a quoted text keeps the last one.
    evaluate_operand("BX", 2, false);
    evaluate_operand("'AB CD EF GH'", 3, false);
    EXPECT_EQ(run_state.expr_reg, 0x18);
}

TEST_F(OperandTest, RegisterAboveTheProcessorLevelIsNotFound) {
    // Bit 0 alone leaves EAX out of reach. The level error 80h does not end the evaluation, so the
    // name is then also reported as undefined, 21h.
    pass_switches.cpu_mask = 1;
    final_pass();
    EXPECT_FALSE(evaluate_field({"", "MOV", "EAX", "1"}, 2));
    const std::string out = console();
    EXPECT_NE(out.find("error 80h"), std::string::npos) << out;
    EXPECT_NE(out.find("error 21h"), std::string::npos) << out;
}

TEST_F(OperandTest, LowAndHighTakeTheNextField) {
    define_label("LBL", 0x12345678);
    final_pass();
    // LOW and LOWW take the low word 5678h, LOWB the byte 78h, HIGH the high word 1234h and HIGHB
    // the top byte 12h. With $ at its start value 100h, HIGH gives 1, the upper byte of a 16-bit
    // value, not the upper word.
    const struct {
        const char* keyword;
        const char* argument;
        int64_t value;
    } cases[] = {
            {"LOW", "LBL", 0x5678},  {"LOWW", "LBL", 0x5678}, {"LOWB", "LBL", 0x78},
            {"HIGH", "LBL", 0x1234}, {"HIGHB", "LBL", 0x12},  {"LOW", "?", 0},
            {"HIGH", "$", 0x01},
    };
    for (const auto& c : cases) {
        // The fields are filled again on each round, because the evaluation consumes the keyword:
        // the argument moves from field 4 to 3 and NEXT from 5 to 4.
        set_fields({"", "MOV", "AX", c.keyword, c.argument, "NEXT"});
        ASSERT_TRUE(evaluate_operand(run_state.token_fields[3], 3, false)) << c.keyword;
        EXPECT_EQ(run_state.expr_type, 0x300u) << c.keyword;
        EXPECT_EQ(run_state.expr_value, c.value) << c.keyword << " " << c.argument;
        EXPECT_STREQ(run_state.token_fields[3], c.argument);
        EXPECT_STREQ(run_state.token_fields[4], "NEXT");
        EXPECT_STREQ(run_state.token_fields[5], "");
        // LOW and HIGH must leave the OFFSET range check on; if it stayed off, a later OFFSET too
        // large for its register would go unreported.
        EXPECT_TRUE(run_state.offset_check_enabled);
    }
}

TEST_F(OperandTest, LowOfARegisterIsIllegal) {
    final_pass();
    EXPECT_FALSE(evaluate_field({"", "MOV", "AL", "LOW", "BX"}, 3));
    EXPECT_TRUE(reported("error 23h"));
    // With nothing after the keyword the error is the same. The reported() call above emptied the
    // console, so this 23h belongs to the second evaluation.
    EXPECT_FALSE(evaluate_field({"", "MOV", "AL", "HIGH"}, 3));
    EXPECT_TRUE(reported("error 23h"));
}

// As a term of a memory operand the keyword is only a name.
TEST_F(OperandTest, LowIsNoKeywordInsideBrackets) {
    set_fields({"", "MOV", "AX", "[BX+LOW]", "X"});
    final_pass();
    EXPECT_FALSE(evaluate_operand(run_state.token_fields[3], 3, false));
    EXPECT_TRUE(reported("Symbol not defined:  LOW"));
    EXPECT_STREQ(run_state.token_fields[4], "X");
}

TEST_F(OperandTest, OffsetIsTheSameClassInBothPasses) {
    set_fields({"", "MOV", "AX", "OFFSET", "LBL"});
    ASSERT_TRUE(evaluate_operand(run_state.token_fields[3], 3, false));
    EXPECT_EQ(run_state.expr_type, 0x200u);
    // LBL is not defined yet: pass 1 supplies 100h for it and the same class 200h as the final
    // pass, so code chosen by class does not change between passes.
    EXPECT_EQ(run_state.expr_value, 0x100);
    EXPECT_STREQ(run_state.token_fields[3], "LBL");

    define_label("LBL", 0x0042);
    final_pass();
    ASSERT_TRUE(evaluate_field({"", "MOV", "AX", "OFFSET", "LBL"}, 3));
    EXPECT_EQ(run_state.expr_type, 0x200u);
    EXPECT_EQ(run_state.expr_value, 0x42);
    EXPECT_EQ(console(), "");
}

TEST_F(OperandTest, OffsetStripsAnOverrideAndExpandsLabel) {
    define_label("QV0003", 0x0200);
    strcpy(pass_switches.last_generated_label, "QV0003");
    final_pass();
    ASSERT_TRUE(evaluate_field({"", "MOV", "AX", "OFFSET", "ES:@LABEL"}, 3));
    EXPECT_EQ(run_state.expr_value, 0x200);
    EXPECT_STREQ(run_state.token_fields[3], "QV0003");
    // The ES: part becomes the segment prefix byte 26h in the code, while the field keeps just the
    // label that @LABEL stood for.
    ASSERT_EQ(pass_state.code_length, 1u);
    EXPECT_EQ(run_state.code_buffer[0], 0x26);
}

TEST_F(OperandTest, OffsetErrors) {
    final_pass();
    // No label: type illegal, and the operand is refused.
    EXPECT_FALSE(evaluate_field({"", "MOV", "AX", "OFFSET", "BX"}, 3));
    const std::string out = console();
    EXPECT_NE(out.find("error 23h"), std::string::npos) << out;
    EXPECT_EQ(out.find("error 3Eh"), std::string::npos) << out;

    // A label above FFFFh into a 16-bit register in 32-bit code: 17h, value kept.
    define_label("FAR_AWAY", 0x12345);
    // 12345h needs 17 bits, so AX cannot hold it and EAX can: the register in field 2 decides
    // whether 17h is reported.
    pass_switches.pmode = true;
    EXPECT_TRUE(evaluate_field({"", "MOV", "AX", "OFFSET", "FAR_AWAY"}, 3));
    EXPECT_TRUE(reported("error 17h"));
    EXPECT_EQ(run_state.expr_value, 0x12345);
    EXPECT_TRUE(evaluate_field({"", "MOV", "EAX", "OFFSET", "FAR_AWAY"}, 3));
    EXPECT_EQ(console(), "");
    // Inside LOW the check is off.
    EXPECT_TRUE(evaluate_field({"", "MOV", "AX", "LOW", "OFFSET", "FAR_AWAY"}, 3));
    EXPECT_EQ(console(), "");
}

TEST_F(OperandTest, OffsetOfAnExpressionIsRefusedInPassOne) {
    define_label("LBL", 0x0042);
    EXPECT_FALSE(evaluate_field({"", "MOV", "AX", "OFFSET", "(LBL+2)"}, 3));
    EXPECT_TRUE(reported("error 39h"));
    final_pass();
    evaluate_field({"", "MOV", "AX", "OFFSET", "(LBL+2)"}, 3);
    EXPECT_FALSE(reported("error 39h"));
}

TEST_F(OperandTest, Sizeof) {
    define_struct("POINT", 4, {{"X", 2, 0}, {"Y", 2, 2}});
    // A structure may carry a type's name and then wins: SIZEOF(WORD) is 10 here, not 2.
    define_struct("WORD", 10, {});
    final_pass();
    // The last row lacks the closing parenthesis: the final character is dropped in its place, so
    // POINTX is looked up as POINT and gives 4. A minus sign negates the size, and square brackets
    // do not change it.
    const struct {
        const char* text;
        int64_t value;
        OperandClass type;
    } cases[] = {
            {"SIZEOF(BYTE)", 1, 0x8700},    {"SIZEOF(DWORD)", 4, 0x8300}, {"SIZEOF(FWORD)", 6, 0x8300},
            {"SIZEOF(QWORD)", 8, 0x8300},   {"-SIZEOF(POINT)", -4, 0x8300}, {"[SIZEOF(POINT)]", 4, 0x8300},
            {"SIZEOF(WORD)", 10, 0x8300},   {"SIZEOF(POINTX", 4, 0x8300},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(evaluate_sizeof(c.text)) << c.text;
        EXPECT_EQ(run_state.expr_value, c.value) << c.text;
        EXPECT_EQ(run_state.expr_type, c.type) << c.text;
    }
    EXPECT_EQ(console(), "");
    // Text that is no SIZEOF also returns false but reports nothing, so false alone does not mean
    // an error.
    EXPECT_FALSE(evaluate_sizeof("SIZE(WORD)"));
    EXPECT_EQ(console(), "");
}

TEST_F(OperandTest, SizeofWithoutASizeReports34h) {
    define_struct("EMPTY", 0, {});
    final_pass();
    const std::string long_name = "SIZEOF(" + std::string(900, 'Q') + ")";
    const char* texts[] = {"SIZEOF(XYZ)", "SIZEOF(EMPTY)", "SIZEOF(", "SIZEOF()", "[SIZEOF(]",
                                                  long_name.c_str()};
    for (const char* text : texts) {
        EXPECT_FALSE(evaluate_sizeof(text)) << text;
        EXPECT_TRUE(reported("error 34h")) << text;
    }
    // Through evaluate_operand the error ends the evaluation: one message.
    for (const char* text : {"SIZEOF(", "SIZEOF(XYZ)"}) {
        EXPECT_FALSE(evaluate_field({"", "MOV", "AX", text}, 3)) << text;
        const std::string out = console();
        EXPECT_NE(out.find("error 34h"), std::string::npos) << out;
        EXPECT_EQ(out.find("error 34h"), out.rfind("error 34h")) << out;
        EXPECT_EQ(out.find("error 21h"), std::string::npos) << out;
    }
}

TEST_F(OperandTest, StructureMembers) {
    define_struct("RECT", 8, {{"LEFT", 2, 0}, {"TOP", 2, 2}});
    define_struct("POINT", 4, {{"X", 2, 0}, {"Y", 2, 2}});
    // The second POINT has just Z, so finding Z at offset 4 means the search goes on past the
    // first structure of that name.
    define_struct("POINT", 6, {{"Z", 2, 4}});
    EXPECT_TRUE(evaluate_struct_member("POINT->Y"));
    EXPECT_EQ(run_state.expr_value, 2);
    EXPECT_EQ(run_state.expr_type, 0x8300u);
    // The member after the last arrow; a later structure of the same name.
    EXPECT_TRUE(evaluate_struct_member("POINT->X->Z"));
    EXPECT_EQ(run_state.expr_value, 4);
    // An unknown member still overwrites the result with 0 and class 8300h; text without an arrow,
    // further down, leaves expr_value at 77.
    EXPECT_FALSE(evaluate_struct_member("POINT->Q"));
    EXPECT_EQ(run_state.expr_value, 0);
    EXPECT_EQ(run_state.expr_type, 0x8300u);
    run_state.expr_value = 77;
    EXPECT_FALSE(evaluate_struct_member("POINT.Y"));
    EXPECT_EQ(run_state.expr_value, 77);

    // Through evaluate_operand, and as a displacement term.
    final_pass();
    EXPECT_TRUE(evaluate_field({"", "MOV", "AX", "RECT->TOP"}, 3));
    EXPECT_EQ(run_state.expr_value, 2);
    // The hyphen of the arrow is not read as a minus between terms: TOP adds its offset 2 to the
    // displacement.
    EXPECT_TRUE(evaluate_field({"", "MOV", "AX", "[BX+RECT->TOP]"}, 3));
    EXPECT_EQ(run_state.expr_type, 0x10u);
    EXPECT_EQ(run_state.disp_value, 2);
}

TEST_F(OperandTest, TinyExternalIsALibraryRoutine) {
    set_fields({"", ".EXTERNAL", "PRINT", "WAIT"});
    define_label("PRINT", 0);
    define_label("WAIT", 0);
    // User symbols follow the predefined ones in order of definition, so PRINT has index
    // PREDEFINED_COUNT and WAIT the next; defining them the other way round would swap the rows.
    symbol_state.symbol_table[PREDEFINED_COUNT].attr = ATTR_EXTERNAL;
    symbol_state.symbol_table[PREDEFINED_COUNT + 1].attr = ATTR_EXTERNAL;

    // Pass 1: the first use records the routine, later uses give offset + 100h.
    ASSERT_TRUE(evaluate_field({"", "CALL", "PRINT"}, 2));
    EXPECT_EQ(run_state.expr_value, 0);
    EXPECT_EQ(symbol_state.symbol_table[PREDEFINED_COUNT].value, 0x100);
    ASSERT_TRUE(evaluate_field({"", "CALL", "WAIT"}, 2));
    ASSERT_EQ(object_state.library_routine_count, 2);
    const uint32_t print_length = object_state.library_routines[0].length;
    EXPECT_EQ(object_state.library_routines[1].offset, print_length);
    ASSERT_TRUE(evaluate_field({"", "CALL", "WAIT"}, 2));
    EXPECT_EQ(run_state.expr_value, 0x100 + print_length);

    // Final pass: the routine's address after the program.
    run_state.code_size_pass1 = 0x234;
    final_pass();
    ASSERT_TRUE(evaluate_field({"", "CALL", "PRINT"}, 2));
    EXPECT_EQ(run_state.expr_value, 0x234);
    ASSERT_TRUE(evaluate_field({"", "CALL", "WAIT"}, 2));
    EXPECT_EQ(run_state.expr_value, 0x234 + print_length);
    EXPECT_EQ(object_state.library_routine_count, 2);

    // In the SMALL model an external is a plain symbol.
    object_state.memory_model = 1;
    // The result is the symbol's own value, the 100h that pass 1 left there, with no routine
    // address worked out.
    ASSERT_TRUE(evaluate_field({"", "CALL", "PRINT"}, 2));
    EXPECT_EQ(run_state.expr_value, 0x100);
}

}  // namespace
