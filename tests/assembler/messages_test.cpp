// Checks of the message catalogue's shape: one text per error number, each
// beginning ":  " but for 06h and the three empty ones, and the rows that
// hold no message of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "errors.h"
#include "messages.h"

namespace {

TEST(MessagesTest, EveryNumberHasItsText) {
    const std::set<int> empty = {0x96, 0x97, 0x98};
    const std::set<int> undefined = {0x00, 0x25, 0x27, 0x2A, 0x2C, 0x2D, 0x3A, 0x3B, 0x3F, 0x40, 0x41,
                                     0x42, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x5B, 0x5D,
                                     0x5E, 0x5F, 0x67, 0x68, 0x69, 0x6B, 0x6C, 0x6D, 0x89, 0x8A};
    for (int n = 0; n < ERROR_TEXT_COUNT; ++n) {
        const char* text = error_texts[n];
        ASSERT_LT(strnlen(text, ERROR_TEXT_SIZE), (size_t)ERROR_TEXT_SIZE) << n;
        if (empty.count(n)) {
            EXPECT_STREQ(text, "") << n;
        } else if (undefined.count(n)) {
            EXPECT_STREQ(text, ":  *Undefined Error*") << n;
        } else if (n == 0x06) {
            EXPECT_EQ(strncmp(text, "  Target File can not be Source File\n", 37), 0);
        } else {
            EXPECT_EQ(strncmp(text, ":  ", 3), 0) << n;
            EXPECT_STRNE(text, ":  *Undefined Error*") << n;
        }
    }
    EXPECT_STREQ(error_texts[0x22], ":  Syntax error");
    EXPECT_STREQ(error_texts[ERR_INTERNAL_ERROR], ":  Internal Asembler Error");
}

}  // namespace
