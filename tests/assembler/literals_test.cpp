// literals_test.cpp: integer literals, character constants and real
// constants, each as a table of texts with the value, class or bytes they
// must give, and the errors they must report.
#include <cstdio>
#include <cstring>
#include <string>

#include "literals.h"
#include "values_fixture.h"

namespace {

class LiteralsTest : public ValuesTest {};

std::string hex_bytes(const uint8_t* bytes, int count) {
    std::string s;
    char b[4];
    for (int i = 0; i < count; ++i) {
        snprintf(b, sizeof b, i ? " %02X" : "%02X", bytes[i]);
        s += b;
    }
    return s;
}

// ---- integers ----

struct IntegerCase {
    const char* text;
    int64_t value;
    uint32_t type;
};

TEST_F(LiteralsTest, IntegersInEveryForm) {
    const std::string ones64(64, '1');
    const IntegerCase cases[] = {
        {"0x1F", 31, 0x8300}, {"0X1f", 31, 0x8300}, {"1FH", 31, 0x8300},
        {"1fh", 31, 0x8300}, {"11111B", 31, 0x8300}, {"37O", 31, 0x8300},
        {"31", 31, 0x8300}, {"-10H", -16, 0x8300}, {"+10H", 16, 0x8300},
        {"1_000_000", 1000000, 0x200}, {"0FFFFH", 65535, 0x200}, {"0xFFFF", 65535, 0x200},
        // a text that is only a sign, or only a suffix, reads as 0
        {"-", 0, 0x8300}, {"+", 0, 0x8300}, {"B", 0, 0x8300}, {"O", 0, 0x8300},
        // a leading 0 is no octal mark
        {"010", 10, 0x8300},
        // 64 bits in every radix, values above 2^63 - 1 read as negative
        {"18446744073709551615", -1, 0x8300},
        {"9223372036854775808", INT64_MIN, 0x200},
        {"0FFFFFFFFFFFFFFFFH", -1, 0x8300},
        {"1777777777777777777777O", -1, 0x8300},
        {"-18446744073709551615", 1, 0x8700},
        // the immediate classes
        {"0", 0, 0x8300}, {"1", 1, 0x8700}, {"-1", -1, 0x8300}, {"127", 127, 0x8300},
        {"-128", -128, 0x8300}, {"128", 128, 0x300}, {"-129", -129, 0x300},
        {"255", 255, 0x300}, {"-256", -256, 0x300}, {"256", 256, 0x200},
        {"-257", -257, 0x200},
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(c.text);
        record();
        ASSERT_TRUE(parse_integer_literal(c.text));
        EXPECT_EQ(reported(), "");
        EXPECT_EQ(run_state.expr_value, c.value);
        EXPECT_EQ(run_state.expr_type, c.type);
    }
    SCOPED_TRACE("64 binary digits");
    ASSERT_TRUE(parse_integer_literal((ones64 + "B").c_str()));
    EXPECT_EQ(run_state.expr_value, -1);
}

struct RefusedCase {
    const char* text;
    const char* reported;  // in the final pass
};

TEST_F(LiteralsTest, RefusedIntegers) {
    const std::string ones65 = std::string(65, '1') + "B";
    const RefusedCase cases[] = {
        {"18446744073709551616", "30h"},
        {"1_0000_0000_0000_0000H", "30h"},
        {"0x10000000000000000", "30h"},
        {"2000000000000000000000O", "30h"},
        {ones65.c_str(), "30h"},
        {"FFFFH", "33h"}, {"-FFH", "33h"}, {"ABH", "33h"}, {"0xFG", ""},
        {"12A", ""}, {"102B", ""}, {"19O", ""}, {"1.5", ""}, {"1_0X", ""}, {"", ""},
    };
    for (const int pass : {255, 1}) {
        run_state.current_pass = static_cast<uint8_t>(pass);
        for (const RefusedCase& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " in pass " + std::to_string(pass));
            record();
            EXPECT_FALSE(parse_integer_literal(c.text));
            // final-pass errors: the literal is refused silently in pass 1
            EXPECT_EQ(reported(), pass == 255 ? c.reported : "");
        }
    }
}

// ---- character constants ----

TEST_F(LiteralsTest, CharacterConstants) {
    const IntegerCase taken[] = {
        {"'A'", 0x41, 0x8300},
        {"'AB'", 0x4142, 0x200},
        {"\"AB\"", 0x4241, 0x200},
        {"'ABCD'", 0x41424344, 0x200},
        {"\"ABCD\"", 0x44434241, 0x200},
        {"''", 0, 0x8300},
        {"'\x01'", 1, 0x8700},
        {"'\xFF'", 0xFF, 0x300},  // characters are unsigned bytes
        {"'12345678'", 0x3132333435363738, 0x200},
        {"\"12345678\"", 0x3837363534333231, 0x200},
    };
    for (const IntegerCase& c : taken) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(parse_char_literal(c.text));
        EXPECT_EQ(run_state.expr_value, c.value);
        EXPECT_EQ(run_state.expr_type, c.type);
    }
    for (const char* text : {"'123456789'", "'AB\"", "'", "'AB", "AB", ""}) {
        SCOPED_TRACE(text);
        run_state.expr_value = 99;
        EXPECT_FALSE(parse_char_literal(text));
        EXPECT_EQ(run_state.expr_value, 0);
    }
}

// ---- reals ----

struct RealCase {
    const char* text;
    const char* bytes;
};

TEST_F(LiteralsTest, RealConstants) {
    const RealCase cases[] = {
        {"!1.5", "00 00 C0 3F"},
        {"#1.5", "00 00 00 00 00 00 F8 3F"},
        {"@1.5", "00 00 00 00 00 00 00 C0 FF 3F"},
        {"!0.1", "CD CC CC 3D"},
        {"#0.1", "9A 99 99 99 99 99 B9 3F"},
        {"@0.1", "CD CC CC CC CC CC CC CC FB 3F"},
        {"#-2.25E-3", "3B DF 4F 8D 97 6E 62 BF"},
        {"!+2", "00 00 00 40"},
        {"!1.5E3XYZ", "00 80 BB 44"},  // the rest after the exponent is ignored
        {"!1.5E+3", "00 80 BB 44"},
        {"#000123.4500", "CD CC CC CC CC DC 5E 40"},
        // zero has no sign; below the smallest subnormal is +0
        {"!-0.0", "00 00 00 00"},
        {"!0", "00 00 00 00"},
        {"!-1E-50", "00 00 00 00"},
        {"!1E-45", "00 00 00 00"},
        // the top of the range rounds up to an infinity without a message
        {"!3.4028236E38", "00 00 80 7F"},
        {"!-3.4028236E38", "00 00 80 FF"},
        // just below the smallest normal rounds up into it; subnormals
        {"!1.17549435E-38", "00 00 80 00"},
        {"!1.5E-45", "01 00 00 00"},
        {"!-1.5E-45", "01 00 00 80"},
        {"#4.9406564584124655E-324", "01 00 00 00 00 00 00 00"},
        {"#4.9406564584124654E-324", "00 00 00 00 00 00 00 00"},
        {"#2.2250738585072009E-308", "FF FF FF FF FF FF 0F 00"},
        {"@3.6451995318824746026E-4951", "01 00 00 00 00 00 00 00 00 00"},
        // the half of 16777217 is lost in the conversion: it rounds down
        {"!16777217", "00 00 80 4B"},
        // decimal exponents far beyond every format
        {"!1E-2000000000", "00 00 00 00"},
        {"@1E-99999999999999999999", "00 00 00 00 00 00 00 00 00 00"},
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE(c.text);
        record();
        ASSERT_TRUE(parse_real_literal(c.text));
        EXPECT_EQ(reported(), "");
        EXPECT_EQ(hex_bytes(run_state.float_immediate, run_state.float_size), c.bytes);
    }
}

TEST_F(LiteralsTest, RealClassesAndSizes) {
    ASSERT_TRUE(parse_real_literal("!1"));
    EXPECT_EQ(run_state.expr_type, 0x2000200u);
    EXPECT_EQ(run_state.float_size, 4);
    ASSERT_TRUE(parse_real_literal("#1"));
    EXPECT_EQ(run_state.expr_type, 0x4000200u);
    EXPECT_EQ(run_state.float_size, 8);
    ASSERT_TRUE(parse_real_literal("@1"));
    EXPECT_EQ(run_state.expr_type, 0x8000200u);
    EXPECT_EQ(run_state.float_size, 10);
    // the unused bytes are cleared by each real constant
    EXPECT_TRUE(parse_real_literal("!-1"));
    EXPECT_EQ(hex_bytes(run_state.float_immediate, 10), "00 00 80 BF 00 00 00 00 00 00");
}

TEST_F(LiteralsTest, RealErrors) {
    struct ErrorCase {
        const char* text;
        bool taken;
        const char* reported;
    };
    const ErrorCase cases[] = {
        // a mark without a digit after it is no real constant
        {"!X", false, ""}, {"!.5", false, ""}, {"#-", false, ""}, {"1.5", false, ""},
        // errors in the digits store +0 and keep the constant
        {"!1.5.2", true, "44h"}, {"!1.5X", true, "45h"}, {"#1,5", true, "45h"},
        // overflow refuses the constant
        {"!4E38", false, "46h"}, {"#2E308", false, "46h"}, {"@1.2E4933", false, "46h"},
        {"!1E2000000000", false, "46h"}, {"#1E99999999999999999999", false, "46h"},
    };
    for (const int pass : {1, 255}) {
        run_state.current_pass = static_cast<uint8_t>(pass);
        for (const ErrorCase& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " in pass " + std::to_string(pass));
            record();
            EXPECT_EQ(parse_real_literal(c.text), c.taken);
            EXPECT_EQ(reported(), c.reported);  // reported in every pass
            EXPECT_EQ(hex_bytes(run_state.float_immediate, 10), "00 00 00 00 00 00 00 00 00 00");
        }
    }
}

TEST_F(LiteralsTest, MantissaArithmetic) {
    Mantissa96 m;
    int32_t x;
    ASSERT_TRUE(decimal_to_mantissa96("0.5", &m, &x));
    EXPECT_EQ(m.words[0], 0x8000);
    EXPECT_EQ(x, 0);
    // 10 is 0.1 * 10^2: the truncated tenth leaves it just below 0.625 * 2^4
    ASSERT_TRUE(decimal_to_mantissa96("10", &m, &x));
    EXPECT_EQ(m.words[0], 0x9FFF);
    EXPECT_EQ(x, 4);
    // one tenth is truncated, not rounded
    ASSERT_TRUE(decimal_to_mantissa96("0.1", &m, &x));
    for (uint16_t w : m.words) EXPECT_EQ(w, 0xCCCC);
    EXPECT_EQ(x, -3);
    ASSERT_TRUE(decimal_to_mantissa96("0.000", &m, &x));
    EXPECT_EQ(m.words[0], 0);

    // 0.5 * 0.5: bit 191 of the product is clear, so it is shifted up by one
    Mantissa96 half = {{0x8000, 0, 0, 0, 0, 0}};
    Mantissa96 a = half;
    EXPECT_EQ(mul_mantissa96(&a, &half), -1);
    EXPECT_EQ(a.words[0], 0x8000);
    // 0.75 * 0.75 = 0.5625 keeps bit 191
    Mantissa96 three_quarters = {{0xC000, 0, 0, 0, 0, 0}};
    a = three_quarters;
    EXPECT_EQ(mul_mantissa96(&a, &three_quarters), 0);
    EXPECT_EQ(a.words[0], 0x9000);
    // the low bits of the product come in on the shift
    Mantissa96 all_ones = {{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}};
    a = all_ones;
    EXPECT_EQ(mul_mantissa96(&a, &all_ones), 0);
    EXPECT_EQ(a.words[5], 0xFFFE);
}

}  // namespace
