// Tests of the line flush: listing lines with their rows of bytes, page
// breaks, and the emitters' pass and range rules.
#include <cstdio>
#include <string>

#include "assembler_fixture.h"
#include "code_buffer.h"
#include "listing.h"

namespace {

class ListingTest : public AssemblerTest {
protected:
    void SetUp() override {
        AssemblerTest::SetUp();
        run_state.list_file = platform_open_file("t.lst", "w+b");
        run_state.target_file = platform_open_file("t.com", "w+b");
        run_options.listing_requested = run_state.listing_active = true;
        run_state.current_pass = 255;
    }
    // Flushes `count` bytes 00, 01, ... of the line `text` numbered `line`
    // that ends at `counter`; returns what the listing got.
    std::string flush(uint32_t count, uint32_t counter, int line = 7, const char* text = "  db x") {
        for (uint32_t i = 0; i < count; ++i) emit_byte((uint8_t)i);
        pass_state.code_counter = counter;
        run_state.include_stack[0].line = line;
        snprintf(run_state.line_text, sizeof run_state.line_text, "%s", text);
        flush_list_output();
        long before = platform_tell(run_state.list_file);
        flush_code_buffer();
        std::string all = contents(run_state.list_file);
        return all.substr((size_t)before);
    }
    static std::string row(const char* indent, uint32_t from, uint32_t to) {
        std::string s = std::string("\n") + indent;
        char hex[3];
        for (uint32_t i = from; i < to; ++i) snprintf(hex, sizeof hex, "%02X", (unsigned)(uint8_t)i), s += hex;
        return s;
    }
};

// The indents put continuation bytes under the first row's bytes: 4 address digits, 6 columns of
// line number and a blank make 11, and 8 address digits make 15.
const char* const INDENT16 = "           ";      // 11 blanks
const char* const INDENT32 = "               ";  // 15 blanks

TEST_F(ListingTest, ListsAddressLineNumberBytesAndText) {
    emit_byte(0x8B);
    emit_byte(0x00);
    pass_state.code_counter = 0x102;
    run_state.include_stack[0].line = 7;
    strcpy(run_state.line_text, "  mov ax,[bx+si]");
    flush_code_buffer();
    EXPECT_EQ(contents(run_state.list_file), "\n0100     7 8B00" + std::string(8 + 2, ' ') + "  mov ax,[bx+si]");
    EXPECT_EQ(contents(run_state.target_file), std::string("\x8B\x00", 2));
    EXPECT_EQ(pass_state.code_length, 0u);
    EXPECT_EQ(flush(0, 0x100, 8, "x"), "\n0100     8               x");
}

TEST_F(ListingTest, ContinuesLongLinesInRowsOfSix) {
    std::string out = flush(20, 0x114);
    EXPECT_EQ(out, "\n0100     7 000102030405    db x" + row(INDENT16, 6, 12) + row(INDENT16, 12, 18) +
                       row(INDENT16, 18, 20));
    // Without /V, 64 bytes or more show the first row, a gap and the last row.
    out = flush(100, 0x200);
    EXPECT_EQ(out, "\n019C     7 000102030405    db x\n" + std::string(INDENT16) + ". . . . . . ." +
                       row(INDENT16, 96, 100));
    out = flush(96, 0x200);
    EXPECT_NE(out.find(". . . . . . ." + row(INDENT16, 90, 96)), std::string::npos);
    run_options.verbose = true;
    out = flush(100, 0x200);
    std::string all = "\n019C     7 000102030405    db x";
    for (uint32_t i = 6; i < 100; i += 6) all += row(INDENT16, i, i + 6 < 100 ? i + 6 : 100);
    EXPECT_EQ(out, all);  // 17 rows in all
}

TEST_F(ListingTest, WidensAddressesAbove64K) {
    // The start is 10008h - 8 = 10000h, the first address that needs more than four digits.
    std::string out = flush(8, 0x10008);
    EXPECT_EQ(out, "\n00010000     7 000102030405    db x" + row(INDENT32, 6, 8));
}

TEST_F(ListingTest, BreaksPagesOnlyUnderDetailedListing) {
    pass_state.list_line_count = 56;
    flush(0, 0x100);
    EXPECT_EQ(pass_state.list_line_count, 57u);  // /x: no header
    run_options.listing_brief = false;
    std::string out = flush(0, 0x100);
    EXPECT_NE(out.find("Page 01"), std::string::npos);
    EXPECT_EQ(pass_state.list_line_count, 5u);
    EXPECT_EQ(run_state.list_page, 2);
}

TEST_F(ListingTest, EmittersWriteOnlyInTheFinalPass) {
    run_state.current_pass = 1;
    emit_byte(1);
    emit_word(0x1234);
    EXPECT_EQ(pass_state.code_length, 0u);
    run_state.current_pass = 255;
    emit_word(0x1234);
    emit_dword(0x89ABCDEF);
    ASSERT_EQ(pass_state.code_length, 6u);
    EXPECT_EQ(std::string((char*)run_state.code_buffer, 6), std::string("\x34\x12\xEF\xCD\xAB\x89", 6));
}

}  // namespace
