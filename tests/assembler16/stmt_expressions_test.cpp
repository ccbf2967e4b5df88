// Numbers, character constants and expressions on their own: the value and
// the class each text gives, the texts that are no number, and what pass 1
// stands in for a name not yet defined.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "expressions.h"
#include "front_fixture.h"
#include "messages.h"
#include "operands.h"
#include "symbols.h"

namespace qvasm16 {
namespace {

class Constants : public FrontTest {
protected:
    void SetUp() override {
        FrontTest::SetUp();
        std::strcpy(run.file_name_slots[0], "T.ASM");
        pass.current_pass = 2;
    }
    static void set_text(const char* text) { std::strcpy(symbols.lookup_text, text); }
    static std::string text() { return symbols.lookup_text; }
};

// For a refused text only the refusal and the untouched text are compared, so the value and type
// of such a row are fillers.
struct NumberCase {
    const char* text;
    bool number;
    uint32_t value;
    uint16_t type;
};

// The class follows the value: 1 has 0x8700 to itself, what fits a sign-extended byte gets 0x8300
// (-128 to 127, but also 0FF80H and 0FFFFH, read as negative words), 128 to 255 gets 0x0300, and
// 256 or 65536 gets 0x0200. Hexadecimal needs a leading digit or sign, so FFH is refused and -FFH
// taken. Decimal input ends at 4294967289, while hexadecimal reaches 0FFFFFFFFH.
TEST_F(Constants, NumbersTheirValuesAndClasses) {
    const NumberCase cases[] = {
        {"0FFH", true, 0xFF, 0x0300},       {"0FF80H", true, 0xFF80, 0x8300},
        {"1", true, 1, 0x8700},             {"-1", true, 0xFFFFFFFF, 0x8300},
        {"65536", true, 0x10000, 0x0200},   {"0FFFFH", true, 0xFFFF, 0x8300},
        {"-128", true, 0xFFFFFF80, 0x8300}, {"255", true, 255, 0x0300},
        {"256", true, 256, 0x0200},         {"127", true, 127, 0x8300},
        {"128", true, 128, 0x0300},         {"1010_0101B", true, 0xA5, 0x0300},
        {"_1_B", true, 1, 0x8700},          {"4294967289", true, 4294967289u, 0x8300},
        {"4294967290", false, 0, 0},        {"0FFFFFFFFH", true, 0xFFFFFFFF, 0x8300},
        {"100000000H", false, 0, 0},        {"FFH", false, 0, 0},
        {"-FFH", true, 0xFFFFFF01, 0x0200}, {"+7", true, 7, 0x8300},
        {"12B", false, 0, 0},               {"B", false, 0, 0},
        {"_B", false, 0, 0},                {"-H", false, 0, 0},
        {"H", false, 0, 0},                 {"-B", false, 0, 0},
        {"+", false, 0, 0},                 {"-", false, 0, 0},
        {"", false, 0, 0},                  {"12A", false, 0, 0},
        {"?", true, 0, 0x8300},             {"?X", true, 0, 0x8300},
        {"0H", true, 0, 0x8300},            {"11111111111111111111111111111111B", true, 0xFFFFFFFF, 0x8300},
        {"111111111111111111111111111111111B", false, 0, 0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        set_text(c.text);
        EXPECT_EQ(parse_number(), c.number);
        EXPECT_EQ(operands.found_flag, c.number ? FOUND : NOT_FOUND);
        if (!c.number) {
            EXPECT_EQ(text(), c.text);  // left as it was for the next reader
            continue;
        }
        EXPECT_EQ(operands.number_value, c.value);
        EXPECT_EQ(operands.number_type, c.type);
    }
}

// parse_number stops after the $ and gives 1234H for "$+2"; adding the 2 is the work of
// eval_expression, which needs the parentheses.
TEST_F(Constants, TheLocationCounterReadsNothingAfterItsSign) {
    pass.location_counter = 0x1234;
    set_text("$+2");
    ASSERT_TRUE(parse_number());
    EXPECT_EQ(operands.number_value, 0x1234u);
    EXPECT_EQ(operands.number_type, CLASS_IMM);
    set_text("($+2)");
    ASSERT_TRUE(eval_expression());
    EXPECT_EQ(operands.number_value, 0x1236u);
}

// Characters are packed with the first one highest, so 'AB' is 4142H, and five no longer fit the
// 32 bits. The constant ends at the first quote of the kind that opened it: 'it'' gives the two
// letters, and the C after 'AB' is ignored.
TEST_F(Constants, CharacterConstants) {
    struct {
        const char* text;
        bool constant;
        uint32_t value;
    } cases[] = {
        {"'A'", true, 0x41},         {"'AB'", true, 0x4142},      {"\"ABCD\"", true, 0x41424344},
        {"'ABCDE'", false, 0},       {"'it''", true, 0x6974},     {"\"'\"", true, 0x27},
        {"''", true, 0},             {"'A", false, 0},            {"A'", false, 0},
        {"'AB'C", true, 0x4142},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        set_text(c.text);
        // A start value no case expects, so the 0 of the empty constant must really have been
        // written by the parser.
        uint32_t value = 0xDEAD;
        EXPECT_EQ(parse_char_constant(&value), c.constant);
        if (c.constant) {
            EXPECT_EQ(value, c.value);
        }
    }
    set_text("'AB'");
    classify_operand();
    EXPECT_EQ(operands.expr_type, 0x0300);  // whatever the value
    EXPECT_EQ(operands.expr_value, 0x4142u);
}

// Operators have no precedence: 2+3*4 is (2+3)*4 = 20, and 5|2^1&6 runs 7, 6, 6. The signs < and >
// shift, and a count of 32 or more gives 0 instead of being taken modulo 32. Sums wrap on 32 bits,
// and reading ends at the closing parenthesis, so (1)+5 is 1.
TEST_F(Constants, ExpressionsFromLeftToRight) {
    std::strcpy(symbols.lookup_text, "V");
    add_symbol("V", 0x105, CLASS_MEM, 0);
    struct {
        const char* text;
        uint32_t value;
        uint16_t type;
    } cases[] = {
        {"(2+3*4)", 20, 0x8300},         {"(10-2-3)", 5, 0x8300},        {"(1<4)", 16, 0x8300},
        {"(100H>4)", 16, 0x8300},        {"(7/2)", 3, 0x8300},           {"(5+-3)", 2, 0x8300},
        {"-(1)", 0xFFFFFFFF, 0x8300},    {"( 1 + 2 )", 3, 0x8300},       {"(~0)", 0xFFFFFFFF, 0x8300},
        {"(V+1)", 0x106, 0x0200},        {"('A'+1)", 0x42, 0x8300},      {"(AX)", 0xC0, 0x0300},
        {"(1<0)", 1, 0x8700},            {"(1<31)", 0x80000000u, 0x0200}, {"(1<32)", 0, 0x8300},
        {"(80000000H>31)", 1, 0x8700},   {"(80000000H>40)", 0, 0x8300},  {"(0FFFFFFFFH+2)", 1, 0x8700},
        {"(0-1)", 0xFFFFFFFF, 0x8300},   {"(10000H*0FFFFH)", 0xFFFF0000u, 0x8300},
        {"(1)+5", 1, 0x8700},            {"(5|2^1&6)", 6, 0x8300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        set_text(c.text);
        ASSERT_TRUE(eval_expression());
        EXPECT_EQ(operands.number_value, c.value);
        EXPECT_EQ(operands.number_type, c.type);
    }
    EXPECT_EQ(run.error_count, 0);
    set_text("2+3");  // no parenthesis: no expression, the text stays
    EXPECT_FALSE(eval_expression());
    EXPECT_EQ(text(), "2+3");
}

// The right-hand term of *, /, < and > must fit 16 bits; -3 is 0FFFFFFFDH and fails like 10000H. A
// wide left-hand term is fine, as (10000H*0FFFFH) shows above.
TEST_F(Constants, ZeroDivisorsAndWideOperatorTermsGiveZeroWith2Fh) {
    for (const char* bad : {"(7/0)", "(5*-3)", "(1<10000H)", "(1>10000H)", "(5*10000H)", "(5/10000H)"}) {
        SCOPED_TRACE(bad);
        // The count adds up over the run, so without this reset the second case would already find
        // 2.
        run.error_count = 0;
        set_text(bad);
        ASSERT_TRUE(eval_expression());  // both passes size the statement alike
        EXPECT_EQ(operands.number_value, 0u);
        EXPECT_EQ(operands.number_type, 0x8300);
        EXPECT_EQ(run.error_count, 1);
        EXPECT_EQ(run.last_error_number, MSG_DIVISION_OVERFLOW);
    }
    EXPECT_EQ(console(), "");  // print-once: counted here in pass 2, printed in pass 1 only
}

// The expression is still evaluated to its end and the leading minus applied to the whole sum, so
// the caller gets -5 along with the error.
TEST_F(Constants, AMissingClosingParenthesisIs22h) {
    set_text("-(2+3");
    ASSERT_TRUE(eval_expression());
    EXPECT_EQ(operands.number_value, static_cast<uint32_t>(-5));
    EXPECT_EQ(run.last_error_number, MSG_SYNTAX);
}

// In pass 1 the name may still be defined further down, so evaluation succeeds and stand_in_used
// records that the value is provisional. In pass 2 the same name makes it fail, and lookup_text
// then holds that single name, not the whole expression.
TEST_F(Constants, ANameNotYetDefined) {
    pass.current_pass = 1;
    set_text("(1+LATER)");
    ASSERT_TRUE(eval_expression());
    EXPECT_EQ(operands.number_value, 0x100u);
    EXPECT_EQ(operands.number_type, CLASS_IMM);
    EXPECT_EQ(line.stand_in_used, 1);
    pass.current_pass = 2;
    set_text("(1+LATER*2)");
    EXPECT_FALSE(eval_expression());
    EXPECT_EQ(text(), "LATER");  // the term where it stopped, for the memory-operand step
    set_text("(B+1)");  // B is no binary number: a name
    EXPECT_FALSE(eval_expression());
    EXPECT_EQ(text(), "B");
}

TEST_F(Constants, OffsetAndSizeofTakeTheNextWordOrOperand2) {
    add_symbol("DATA", 0x1234, CLASS_MEM, 0);
    add_symbol("CODE", 0x120, CLASS_NEAR, 0);
    add_symbol("K", 5, 0x8300, ATTR_EQU);
    add_symbol("S", 10, 3, ATTR_STRUCT);
    struct {
        const char* argument;
        uint32_t value;
        uint8_t error;
    } offsets[] = {{"DATA", 0x1234, 0}, {"CODE", 0x120, 0}, {"K", 0, MSG_TYPE_ILLEGAL}, {"NONE", 0, MSG_TYPE_ILLEGAL}};
    // With this set and only the keyword in the text, the argument is taken from
    // fields.operand2_field.
    operands.classifying_op1 = 1;
    for (const auto& c : offsets) {
        SCOPED_TRACE(c.argument);
        // A marker for "no error raised": the accepted names must leave it unchanged. The refused
        // ones, a constant and an unknown name, still return true with value 0.
        run.last_error_number = 0xFF;
        std::strcpy(fields.operand2_field, c.argument);
        set_text("OFFSET");
        ASSERT_TRUE(eval_offset());
        EXPECT_EQ(operands.number_value, c.value);
        EXPECT_EQ(operands.number_type, CLASS_IMM);
        EXPECT_EQ(run.last_error_number, c.error ? c.error : 0xFF);
    }
    pass.current_pass = 1;
    std::strcpy(fields.operand2_field, "DATA");
    // The keyword is recognised in lower case too.
    set_text("offset");
    ASSERT_TRUE(eval_offset());
    EXPECT_EQ(operands.number_value, 0x1234u);  // known in pass 1 already
    EXPECT_EQ(line.stand_in_used, 0);
    std::strcpy(fields.operand2_field, "LATER");
    set_text("OFFSET");
    run.last_error_number = 0xFF;
    ASSERT_TRUE(eval_offset());
    EXPECT_EQ(operands.number_value, 0u);  // the stand-in of a name not yet defined
    EXPECT_EQ(line.stand_in_used, 1);
    EXPECT_EQ(run.last_error_number, 0xFF);
    pass.current_pass = 2;

    // The pair is spelled out for the first element only; the list takes its element type from
    // there. The size of S is the value its symbol was added with, and the type names need no
    // symbol.
    for (auto [argument, size] : {std::pair{"S", 10u}, {"BYTE", 1u}, {"word", 2u}, {"DWORD", 4u}, {"FWORD", 6u}, {"QWORD", 8u}}) {
        SCOPED_TRACE(argument);
        std::strcpy(fields.operand2_field, argument);
        set_text("SIZEOF");
        ASSERT_TRUE(eval_sizeof());
        EXPECT_EQ(operands.number_value, size);
        EXPECT_EQ(operands.number_type, constant_class(size));
    }
    // A plain memory label is neither a structure nor a type name, so it has no size here; the
    // call fails and leaves the keyword in place.
    std::strcpy(fields.operand2_field, "DATA");
    set_text("SIZEOF");
    EXPECT_FALSE(eval_sizeof());
    EXPECT_EQ(run.last_error_number, MSG_OPERAND_NEEDS_SIZE);
    EXPECT_EQ(text(), "SIZEOF");
}

// The product keeps its low 32 bits: 12345678H * 100H loses the leading 12H. The last division has
// a quotient of 10001H, more than 16 bits, so it must come back whole in 32.
TEST_F(Constants, ArithmeticHelpersWrapOn32Bits) {
    EXPECT_EQ(mul32_by16(0x12345678, 0x100), 0x34567800u);
    EXPECT_EQ(mul32_by16(0xFFFFFFFF, 0xFFFF), 0xFFFF0001u);
    uint16_t remainder = 0;
    EXPECT_EQ(div32_by16(100, 7, &remainder), 14u);
    EXPECT_EQ(remainder, 2);
    EXPECT_EQ(div32_by16(0xFFFFFFFF, 0xFFFF, &remainder), 0x10001u);
    EXPECT_EQ(remainder, 0);
}

}  // namespace
}  // namespace qvasm16
