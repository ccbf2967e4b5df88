// The reporter, the listing lines, the header, the symbol dump, the image
// and the formatting routines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console.h"
#include "errors.h"
#include "front_fixture.h"
#include "messages.h"
#include "output.h"
#include "symbols.h"

namespace qvasm16 {
namespace {

class Output : public FrontTest {
protected:
    void SetUp() override {
        FrontTest::SetUp();
        std::strcpy(run.file_name_slots[0], "TEST.ASM");
    }
    static void pass2_with_listing() {
        pass.current_pass = 2;
        open_listing();
    }
    // The listing line of a statement of `count` bytes 1, 2, 3 ... on line 7.
    static std::string listed(int count, const char* text = " DB ...") {
        for (int i = 0; i < count; ++i) statement_buffer[i] = static_cast<uint8_t>(i + 1);
        line.statement_length = static_cast<uint16_t>(count);
        pass.location_counter = static_cast<uint16_t>(0x100 + count);
        pass.line_number = 7;
        std::strcpy(pass.line_buffer, text);
        memory_platform().files["prog.lst"].clear();
        uint32_t position = 0;
        dos_seek(run.listing_handle, 0, DosSeekFrom::START, &position);
        flush_statement();
        return file("prog.lst");
    }
};

TEST_F(Output, ErrorLineOnTheConsoleAndInTheListing) {
    pass.line_number = 12;
    report_error(MSG_SYNTAX);
    EXPECT_EQ(console(), "\r\nTEST.ASM(12):  error 22h:  Syntax error");
    EXPECT_EQ(run.error_count, 1);
    EXPECT_EQ(run.last_error_number, MSG_SYNTAX);

    pass2_with_listing();
    memory_platform().standard_output.clear();
    pass.line_number = 0;
    report_error(0x01);  // a number without a text
    EXPECT_EQ(console(), "\r\nTEST.ASM():  error 01h");
    EXPECT_EQ(file("prog.lst"), "\r\nTEST.ASM():  error 01h\r\n");

    memory_platform().standard_output.clear();
    report_error(MSG_NEEDS_87);
    EXPECT_EQ(console(), "\r\nTEST.ASM():  error 84h:  Symbol needs .87\r\n    Example -------->    .87");
}

TEST_F(Output, PrintOnceDiagnosticsAndNoDiagnostics) {
    report_error(MSG_INCLUDE_NAME_NEEDED, true);
    pass2_with_listing();
    report_error(MSG_INCLUDE_NAME_NEEDED, true);
    EXPECT_EQ(run.error_count, 2);
    EXPECT_EQ(console(), "\r\nTEST.ASM():  error 0Dh:  Include filename needed");
    EXPECT_EQ(file("prog.lst"), "");  // a print-once report never reaches the listing

    report_diagnostic(MSG_USE_SHORT_JUMP);
    EXPECT_EQ(run.diagnostic_count, 1);
    EXPECT_EQ(run.error_count, 2);  // diagnostics never count as errors
    EXPECT_EQ(run.diagnostic_next, 0);
    pass.option_flags |= OPT_NO_DIAGNOSTICS;
    std::string before = console();
    report_diagnostic(MSG_SPECIFY_SIZE);
    EXPECT_EQ(console(), before);  // /d: counted, not printed
    EXPECT_EQ(run.diagnostic_count, 2);
    EXPECT_EQ(run.last_error_number, MSG_SPECIFY_SIZE);
}

TEST_F(Output, CountsStopAtFFFF) {
    run.error_count = 0xFFFE;
    run.diagnostic_count = 0xFFFF;
    pass.option_flags = OPT_NO_DIAGNOSTICS;
    report_error(MSG_SYNTAX);
    report_error(MSG_SYNTAX);
    report_diagnostic(MSG_SPECIFY_SIZE);
    count_error();
    EXPECT_EQ(run.error_count, 0xFFFF);
    EXPECT_EQ(run.diagnostic_count, 0xFFFF);
}

TEST_F(Output, CodeLinesWithTheirContinuationRows) {
    pass2_with_listing();
    ASSERT_TRUE(dos_allocate(WINDOW_PARAGRAPHS, &run.output_image));
    EXPECT_EQ(listed(0, "START:"), "0100                     7  START:\r\n");
    // 0100, 2 blanks, B80100, 9 blanks, 4 blanks and the 7, 2 blanks, the text
    EXPECT_EQ(listed(3, " MOV AX,1"), "0100  010203             7   MOV AX,1\r\n");
    EXPECT_EQ(listed(6), "0100  010203040506       7   DB ...\r\n");
    EXPECT_EQ(listed(7), "0100  010203040506       7   DB ...\r\n      07\r\n");
    EXPECT_EQ(listed(13), "0100  010203040506       7   DB ...\r\n      0708090A0B0C\r\n      0D\r\n");
    EXPECT_EQ(run.image_length, 0 + 3 + 6 + 7 + 13);
    EXPECT_EQ(image_bytes()[3], 1);

    // The listing off: the bytes still reach the image.
    pass.option_flags &= static_cast<uint16_t>(~OPT_LISTING);
    EXPECT_EQ(listed(2), "");
    EXPECT_EQ(run.image_length, 31);

    // A DUP line shows where its bytes began.
    pass.option_flags |= OPT_LISTING;
    line.dup_line = 1;
    operands.op1_value = 0x10020;
    line.statement_length = 0;
    pass.location_counter = 0x140;
    pass.line_number = 65535;
    std::strcpy(pass.line_buffer, " DUP 20h,0");
    memory_platform().files["prog.lst"].clear();
    uint32_t position = 0;
    dos_seek(run.listing_handle, 0, DosSeekFrom::START, &position);
    flush_statement();
    EXPECT_EQ(file("prog.lst"), "0120                 65535   DUP 20h,0\r\n");
}

TEST_F(Output, BytesAfterAnUndefinedDupAreRefused) {
    pass2_with_listing();
    ASSERT_TRUE(dos_allocate(WINDOW_PARAGRAPHS, &run.output_image));
    run.undefined_dup_tail = 1;
    put_output_byte(0x90);
    put_output_byte(0x90);
    EXPECT_EQ(run.image_length, 0);
    EXPECT_EQ(run.error_count, 2);
    EXPECT_EQ(run.last_error_number, MSG_UNDEFINED_DUP_BEFORE);
}

int fill_image() {
    for (;;) put_output_byte(0xCC);
}

TEST_F(Output, TheImageEndsTheRunAtFEFFhBytesAndItsTargetIsDeleted) {
    pass.current_pass = 2;
    ASSERT_TRUE(dos_allocate(WINDOW_PARAGRAPHS, &run.output_image));
    ASSERT_TRUE(dos_create("prog.com", &run.target_handle));
    std::strcpy(run.target_name, "prog.com");
    run.target_created = true;
    int code = memory_run([] { fill_image(); });
    EXPECT_EQ(code, 0x1A);
    EXPECT_EQ(run.image_length, IMAGE_LIMIT);
    EXPECT_EQ(run.last_error_number, MSG_SEGMENT_LIMIT);
    EXPECT_FALSE(has_file("prog.com"));
}

TEST_F(Output, ListingHeaderDateAndTwelveHourClock) {
    struct Case {
        DosDate date;
        DosTime time;
        const char* shown;
    } cases[] = {
        {{2001, 3, 3, 6}, {0, 5, 9, 0}, "3/03/2001  12:05:09a"},
        {{2024, 12, 31, 2}, {12, 0, 0, 0}, "12/31/2024  12:00:00p"},
        {{2024, 1, 15, 1}, {23, 59, 59, 0}, "1/15/2024  11:59:59p"},
        {{2024, 1, 15, 1}, {11, 30, 0, 0}, "1/15/2024  11:30:00a"},
    };
    std::strcpy(run.source_name, "prog.asm");
    for (const Case& c : cases) {
        memory_platform().date = c.date;
        memory_platform().time = c.time;
        open_listing();
        write_listing_header();
        dos_close(run.listing_handle);
        std::string expected = std::string(" Morvelin  Zelphine  QVasm Lst File       Page 00 of 00\r\n") +
                               " QVASM list file for: prog.asm" + std::string(22, ' ') + c.shown +
                               "\r\n\r\nLOC    object code   LINE             SOURCE\r\n";
        EXPECT_EQ(file("prog.lst"), expected);
    }
}

TEST_F(Output, SymbolDumpOfTheUserSymbols) {
    open_listing();
    write_listing_end();
    EXPECT_EQ(file("prog.lst"), "\r\n       Error(s) detected:  0\r\n   Diagnostic(s) offered:  0\r\n\n\nSymbol Table Dump:\r\n");

    add_symbol("START", 0x100, CLASS_NEAR, 0);
    add_symbol("BIG", 0x12345678, CLASS_IMM, ATTR_EQU);
    add_symbol(std::string(49, 'N').c_str(), 1, CLASS_NEAR, 0);
    add_symbol(std::string(50, 'M').c_str(), 2, CLASS_NEAR, 0);
    memory_platform().files["prog.lst"].clear();
    dos_close(run.listing_handle);
    open_listing();
    dump_symbol_table();
    EXPECT_EQ(file("prog.lst"), "\r\n\n\nSymbol Table Dump:\r\n"
                                "START" + std::string(45, ' ') + "00000100h\r\n"
                                "BIG" + std::string(47, ' ') + "12345678h\r\n" +
                                std::string(49, 'N') + " 00000001h\r\n" +
                                std::string(50, 'M') + " 00000002h\r\n");
}

TEST_F(Output, AFailedListingWriteIsReportedOnceWithItsName) {
    pass2_with_listing();
    std::strcpy(run.list_name, "prog.lst");
    memory_platform().failing_write_file = "prog.lst";
    memory_platform().failing_write_limit = 10;
    write_listing_text("0123456789abcdef");
    write_listing_text("more");
    EXPECT_EQ(console(), "\r\nError writing file: prog.lst\r\n");
    EXPECT_EQ(run.error_count, 1);
    EXPECT_NE(run.last_error_number, 0xFF);
}

TEST_F(Output, Formatting) {
    char text[12];
    EXPECT_EQ(format_decimal(0, text), 1);
    EXPECT_STREQ(text, "0");
    format_decimal(65535, text);
    EXPECT_STREQ(text, "65535");
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(format_hex(0xABCD, 2, text), text + 2);
    EXPECT_EQ(std::string(text, 3), "CDx");
    format_hex(0x1FE, 4, text);
    EXPECT_EQ(std::string(text, 4), "01FE");
    format_hex32(0xDEADBEEF, text);
    EXPECT_STREQ(text, "DEADBEEF");
    print_hex_word(0x00AF);
    EXPECT_EQ(console(), "00AF");
}

}  // namespace
}  // namespace qvasm16
