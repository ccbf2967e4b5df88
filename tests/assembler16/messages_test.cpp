// The message catalogue: 143 numbers, 70 texts, each of the right form.
#include <gtest/gtest.h>

#include <cstring>

#include "messages.h"

namespace qvasm16 {
namespace {

TEST(Messages, SeventyTextsOfTheirForm) {
    int non_empty = 0;
    for (int n = 0; n < ERROR_TEXT_COUNT; ++n) {
        const char* text = error_texts.text[n];
        if (*text == 0) continue;
        ++non_empty;
        // The target-is-source text counts towards the 70 but is exempt from the two form checks,
        // so this skip has to come after the increment.
        if (n == MSG_TARGET_IS_SOURCE) continue;
        EXPECT_EQ(std::strncmp(text, ":  ", 3), 0) << std::hex << n;
        size_t length = std::strlen(text);
        EXPECT_NE(text[length - 1], '\n') << std::hex << n;
    }
    EXPECT_EQ(non_empty, 70);
    EXPECT_STREQ(error_texts.text[MSG_SYNTAX], ":  Syntax error");
    EXPECT_STREQ(error_texts.text[0x6D], "");
}

// The number is 7Ch plus the position of the requirement's bit: 0x10 is bit 4 and gives 80h, 0x800
// is bit 11 and gives 87h.
TEST(Messages, SymbolNeedsFamily) {
    EXPECT_EQ(symbol_needs_number(0x2), 0x7D);
    EXPECT_EQ(symbol_needs_number(0x10), 0x80);
    EXPECT_EQ(symbol_needs_number(0x800), 0x87);
}

}  // namespace
}  // namespace qvasm16
