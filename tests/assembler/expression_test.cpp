// expression_test.cpp: the expression engine over tables of expressions
// with their results: precedence and right grouping, the minus rewrite,
// adjacent operands, functions, integer and real mixing, the errors and
// diagnostics, and results that must stay defined at the edges of 64 bits.
#include <string>

#include "expression.h"
#include "memory_platform.h"
#include "values_fixture.h"

namespace {

// The names cover a plain label, one with a digit and one with a dot. START and the counter are
// chosen as a pair, so that ($-START) is 1234h - 1200h = 34h.
class ExpressionTest : public ValuesTest {
protected:
    void SetUp() override {
        ValuesTest::SetUp();
        define_symbol("START", 0x1200);
        define_symbol("LABEL1", 0x345);
        define_symbol("TABLE.SIZE", 40);
        pass_state.code_counter = 0x1234;
    }
};

struct ValueCase {
    const char* text;
    int64_t value;
};

// A correct value is not enough: the expression must also print nothing. A refused text ends the
// helper at the ASSERT, so the rest of the table is not tried.
void expect_values(const ValueCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].text);
        clear_memory_console();
        const bool taken = evaluate_paren_expression(cases[i].text);
        EXPECT_EQ(take_console_out(), "");
        ASSERT_TRUE(taken);
        EXPECT_EQ(run_state.expr_value, cases[i].value);
    }
}

TEST_F(ExpressionTest, PrecedenceAndGrouping) {
    // Grouping from the right makes 100/7*7 into 100/49 = 2 and 1<<2<<3 into 1<<16. Subtraction
    // still gives the usual result, 10-3-2 = 5, because the minus goes with the number behind it;
    // plain right grouping would give 9. In 2**-1*4 the power is a real 0.5, and the fraction is
    // kept until the product is 2.
    const ValueCase cases[] = {
        {"(1+2*3)", 7},
        {"(10-3-2)", 5},
        {"(10-(3)-2)", 5},
        {"(5--3)", 8},
        {"(2-3(4))", -10},
        {"(2-(3)(4))", -10},
        // equal precedences group from the right
        {"(100/10/2)", 20},
        {"(100/7*7)", 2},
        {"(10-4/2/2)", 6},
        {"(2**3**2)", 512},
        {"(1<<2<<3)", 65536},
        {"(1+2*3+4)", 11},
        // prefix operators bind tighter than ** and looser than adjacency
        {"(-2**2)", 4},
        {"(2**-1*4)", 2},
        {"(-2(3))", -6},
        {"(2*-3)", -6},
        {"(!0+1)", 2},
        {"(~0)", -1},
        {"(!5)", 0},
        // adjacent operands multiply
        {"(2(3))", 6},
        {"(2(3+4))", 14},
        {"((1+2)(3+4))", 21},
        // comparisons, logic, bits
        {"(1+2==3)", 1},
        {"(1+2=4)", 0},
        {"(3!=4)", 1},
        {"(1<2&&3>2)", 1},
        {"(2<=1||0)", 0},
        {"(5&&0)", 0},
        {"(0||7)", 1},
        {"(6&3)", 2},
        {"(6|3)", 7},
        {"(6^3)", 5},
        {"(2>=2)", 1},
        {"(-8>>1)", -4},
        {"(7%-2)", 1},
        {"(-7%2)", -1},
        {"(7/2)", 3},
        {"(-7/2)", -3},
        {"( 1 +\t2 )", 3},
    };
    expect_values(cases, std::size(cases));
}

TEST_F(ExpressionTest, NumbersNamesAndCharacters) {
    // Characters fill the value from the left, so 'AB' is 4142h. Constants may use all 64 bits,
    // and the largest one reads back as -1 in the signed result. Underscores between digits are
    // skipped.
    const ValueCase cases[] = {
        {"(0FFH)", 255},
        {"(0ffh)", 255},
        {"(0x1F)", 31},
        {"(0X1_F)", 31},
        {"(101B)", 5},
        {"(1_01B)", 5},
        {"(17O)", 15},
        {"(0FFH|1)", 255},
        {"(18446744073709551615)", -1},
        {"('A'+1)", 0x42},
        {"('AB')", 0x4142},
        {"('')", 0},
        {"('ABCDEFGHI')", 0},  // longer than 8 characters
        {"($)", 0x1234},
        {"($-START)", 0x34},
        {"(?)", 0},
        {"(LABEL1+2)", 0x347},
        {"(TABLE.SIZE*2)", 80},
        {"(AX)", 0xC0},  // every symbol gives its value, registers too
        {"(SIZEOF(WORD)*3)", 6},
        {"(2+SIZEOF(DWORD))", 6},
    };
    expect_values(cases, std::size(cases));
}

TEST_F(ExpressionTest, RealsAndFunctions) {
    // Reals are cut toward zero at the end, not at each step: 2**31-1 stays real until it is
    // 2147483647 and fits. Since a function takes the rest of its group, atan(1)*4 is atan(4),
    // about 1.33, and gives 1; with parentheses around the call it is about 3.14 and gives 3.
    // Likewise 2sqrt 8 + 8 is 2 times the root of 16.
    const ValueCase cases[] = {
        {"(1.5-0.5)", 1},
        {"(2.5*2)", 5},
        {"(3.7)", 3},
        {"(-3.7)", -3},
        {"(0.3*10)", 3},
        {"(7/2.0*2)", 1},  // 7 / (2.0*2)
        {"(7.9%2)", 1},    // the remainder takes integers
        {"(2.5&3)", 2},
        {"(1.5<2)", 1},
        {"(2**10)", 1024},
        {"(2**31)", INT32_MIN},  // a real outside 32 bits
        {"(2**40)", INT32_MIN},
        {"(0-2**31)", INT32_MIN},
        {"(2**31-1)", 2147483647},
        {"(sin(0))", 0},
        {"(SIN(0))", 0},
        {"(SiN(0))", 0},
        {"(cos(0))", 1},
        {"(exp(0))", 1},
        {"(sqr(3))", 9},
        {"(sqrt(16))", 4},
        {"(log(10))", 1},
        {"(ln(1))", 0},
        {"((tanh(0))+(acos(1))+(asin(0))+(atan(0))+(cosh(0))+(sinh(0))+(tan(0)))", 1},
        // a function takes the rest of its group
        {"(SIN(0)+1)", 0},
        {"((SIN(0))+1)", 1},
        {"(atan(1)*4)", 1},
        {"((atan(1))*4)", 3},
        {"(2sqrt 8 + 8)", 8},
        {"(-sqr 2 + 1)", -9},
        // not a number
        {"(sqrt(0-1))", INT32_MIN},
        {"((sqrt(0-1))=(sqrt(0-1)))", 0},
        {"((sqrt(0-1))!=(sqrt(0-1)))", 1},
        {"((sqrt(0-1))<1)", 0},
    };
    expect_values(cases, std::size(cases));
}

TEST_F(ExpressionTest, ResultsAtTheEdgesOf64Bits) {
    // Integers wrap at 64 bits, while a real result outside 32 bits becomes INT32_MIN. Shift
    // counts are taken modulo 64, so 65 shifts by 1 and 70 by 6. 2147483647.9 is still in range
    // because the fraction is dropped.
    const ValueCase cases[] = {
        {"(0x7FFFFFFFFFFFFFFF+1)", INT64_MIN},
        {"(0x4000000000000000*4)", 0},
        {"(-9223372036854775808)", INT64_MIN},
        // no 64-bit quotient: the quotient gives -2^63, the remainder 0
        {"(-9223372036854775808/-1)", INT64_MIN},
        {"(-9223372036854775808%-1)", 0},
        {"(-9223372036854775808%(0-1))", 0},
        {"(18446744073709551615/2)", 0},  // -1 / 2 truncated
        {"(1<<63)", INT64_MIN},
        {"(1<<64)", 1},  // counts use their low 6 bits
        {"(1<<65)", 2},
        {"(-1>>70)", -1},
        {"(3000000000.0)", INT32_MIN},
        {"(0-3000000000.0)", INT32_MIN},
        {"(2147483647.9)", 2147483647},
        {"(0-2147483647.9)", -2147483647},
        {"(0-2147483648.9)", INT32_MIN},
        {"(3000000000.0|0)", INT32_MIN},
    };
    expect_values(cases, std::size(cases));
}

struct ErrorCase {
    const char* text;
    const char* reported;
};

// For texts that must be refused. The reported codes are compared as one string in the order they
// came, such as "34h 22h".
void expect_errors(const ErrorCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].text);
        // A value that no case produces, so the check for 0 below shows that a failure clears the
        // result.
        run_state.expr_value = 99;
        ValuesTest::record();
        EXPECT_FALSE(evaluate_paren_expression(cases[i].text));
        EXPECT_EQ(ValuesTest::reported(), cases[i].reported);
        EXPECT_EQ(run_state.expr_value, 0);
    }
}

TEST_F(ExpressionTest, Errors) {
    // 22h stands for a text that cannot be read as one expression, 2Fh for a zero divisor. 5%0.5
    // belongs to the latter because the remainder takes integers and 0.5 is cut to 0. The constant
    // refused for its size is 2^64, one more than the largest.
    const ErrorCase cases[] = {
        {"(1 2)", "22h"},
        {"(2LABEL1)", "22h"},  // a number and a symbol are two values in a row
        {"(()", "22h"},
        {"(())", "22h"},
        {"((1+2)", "22h"},
        {"(1+2))", "22h"},
        {"(\"A\")", "22h"},
        {"('AB)", "22h"},
        {"(1+)", "22h"},
        {"(*3)", "22h"},
        {"(SIN)", "22h"},
        {"(2 SIN)", "22h"},
        {"(.5)", "22h"},
        {"(0x)", "22h"},
        {"(18446744073709551616)", "22h"},
        {"(1_000)", "22h"},  // 1 and the unknown name _000
        {"(1[2])", "22h"},
        {"(UNDEFINED+1)", "22h"},
        {"(X Y)", "22h"},
        {"(SIZEOF(NOSUCH))", "34h 22h"},  // a failed SIZEOF stays an unknown name
        {"(1/0)", "2Fh"},
        {"(5%0)", "2Fh"},
        {"(1.0/0)", "2Fh"},
        {"(1/0.0)", "2Fh"},
        {"(5%0.5)", "2Fh"},
    };
    expect_errors(cases, std::size(cases));
}

TEST_F(ExpressionTest, UnknownNamesInPass1) {
    // In pass 1 a name may still be defined further down, so an unknown one counts as 100h instead
    // of stopping the evaluation: UNDEFINED+1 is 101h.
    run_state.current_pass = 1;
    const ValueCase cases[] = {
        {"(UNDEFINED+1)", 0x101},
        {"(LATER-START)", 0x100 - 0x1200},
    };
    expect_values(cases, std::size(cases));
    const ErrorCase errors[] = {
        {"(X Y)", "22h"},  // both are values in pass 1
        {"(SIZEOF(NOSUCH))", "22h"},
        {"(1/0)", "2Fh"},  // reported in every pass
    };
    expect_errors(errors, std::size(errors));
}

TEST_F(ExpressionTest, Diagnostics) {
    struct DiagnosticCase {
        const char* text;
        int64_t value;
        const char* final_pass;
    };
    // A diagnostic does not change the value or stop the evaluation. The written shift count
    // decides: 1<<64 shifts by 0 in effect but draws no d35h. A zero on the left, as in 0<<3,
    // draws it too.
    const DiagnosticCase cases[] = {
        {"(1<<0)", 1, "d35h"},
        {"(0<<3)", 0, "d35h"},
        {"(8>>0)", 8, "d35h"},
        {"(5^0)", 5, "d36h"},
        {"(1<<0^0)", 1, "d35h d36h"},
        {"(1<<64)", 1, ""},
        {"(5^1)", 4, ""},
    };
    for (const int pass : {1, 255}) {
        run_state.current_pass = static_cast<uint8_t>(pass);
        for (const DiagnosticCase& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " in pass " + std::to_string(pass));
            record();
            EXPECT_TRUE(evaluate_paren_expression(c.text));
            // Pass 1 works through the same text, so it has to stay silent or each diagnostic
            // would appear twice.
            EXPECT_EQ(reported(), pass == 255 ? c.final_pass : "");
            EXPECT_EQ(run_state.expr_value, c.value);
        }
    }
}

TEST_F(ExpressionTest, SymbolMathInAnObjectModule) {
    object_state.memory_model = 1;
    // With a memory model set, a label may be moved by a number but not multiplied or negated,
    // which is reported as 37h. 3*2 is free of this because no symbol takes part.
    const ErrorCase cases[] = {
        {"(LABEL1*2)", "37h"},
        {"(!LABEL1)", "37h"},
        {"(LABEL1+2)", ""},
        {"(LABEL1-2)", ""},
        {"(3*2)", ""},
    };
    for (const int pass : {1, 255}) {
        run_state.current_pass = static_cast<uint8_t>(pass);
        for (const ErrorCase& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " in pass " + std::to_string(pass));
            record();
            EXPECT_TRUE(evaluate_paren_expression(c.text));  // the evaluation goes on
            // As with the diagnostics, the report comes in the final pass alone.
            EXPECT_EQ(reported(), pass == 255 ? c.reported : "");
        }
    }
}

TEST_F(ExpressionTest, OperandStep) {
    // only a text that begins with "(" is taken
    run_state.expr_value = 7;
    // Values set beforehand, to show that a text which is not taken leaves both the result and its
    // class untouched.
    run_state.expr_type = 0x400;
    EXPECT_FALSE(evaluate_paren_expression("1+2"));
    EXPECT_EQ(run_state.expr_value, 7);
    EXPECT_EQ(run_state.expr_type, 0x400u);

    struct ClassCase {
        const char* text;
        uint32_t type;
    };
    // The class is made from the final value: 0.5+0.5 ends as 1 and gets the 400h bit. "(1)+1"
    // shows that the text behind the first group is read too, since 2 gives 8300h where 1 would
    // give 8700h.
    const ClassCase cases[] = {
        {"(0)", 0x8300}, {"(1)", 0x8700}, {"(0.5+0.5)", 0x8700}, {"(200)", 0x300},
        {"(0-256)", 0x300}, {"(256)", 0x200}, {"(1)+1", 0x8300},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(evaluate_paren_expression(c.text));
        EXPECT_EQ(run_state.expr_type, c.type);
    }
}

TEST_F(ExpressionTest, LongTexts) {
    // a field of 1023 characters: deep nesting, long names and constants
    std::string nested = std::string(511, '(') + "1" + std::string(511, ')');
    // 511 opening and 511 closing parentheses around one digit make exactly 1023 characters.
    ASSERT_TRUE(evaluate_paren_expression(nested.c_str()));
    EXPECT_EQ(run_state.expr_value, 1);
    // An even number of minus signs cancels out, so 1020 of them leave 1.
    const std::string prefixes = std::string(1, '(').append(1020, '-').append("1)");
    ASSERT_TRUE(evaluate_paren_expression(prefixes.c_str()));
    EXPECT_EQ(run_state.expr_value, 1);
    // The long name is not defined, so it needs pass 1 to get the value 100h instead of an error.
    run_state.current_pass = 1;
    const std::string name = std::string(1, '(').append(1000, 'N').append(")");
    ASSERT_TRUE(evaluate_paren_expression(name.c_str()));
    EXPECT_EQ(run_state.expr_value, 0x100);
    const std::string chars = std::string("('").append(1000, 'N').append("')");
    ASSERT_TRUE(evaluate_paren_expression(chars.c_str()));
    // The long constant is accepted as text but has more than 8 characters, so its value is 0.
    EXPECT_EQ(run_state.expr_value, 0);

    // nesting beyond any operand field is refused, not a crash
    const ErrorCase cases[] = {
        {nested.insert(0, 5000, '(').append(5000, ')').c_str(), "22h"},
    };
    // The parentheses still balance, 5511 on each side, so depth is the one reason for 22h. The
    // case points into `nested`, which outlives this call.
    expect_errors(cases, std::size(cases));
}

}  // namespace
