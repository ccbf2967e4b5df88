// output.h: the output side of qvasm16: the error reporter, the output
// image, the listing file (header, code lines, symbol dump) and the text
// routines every module prints with.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvasm16 {

// Counts and prints one error or diagnostic (diagnostic_next set just
// before the call makes it a diagnostic). With print_once it is counted in
// every pass but printed only in pass 1.
void report_error(uint8_t number, bool print_once = false);
// The same for a diagnostic: sets diagnostic_next and reports.
void report_diagnostic(uint8_t number, bool print_once = false);
// Adds 1 to run.error_count, which stops at FFFFh.
void count_error();

// Appends one byte to the output image (5Ch after a DUP count,?; the
// 65279th byte ends the run with 1Ah).
void put_output_byte(uint8_t byte);
// The bytes of the output image (run.image_length of them).
uint8_t* image_bytes();

// Pass 2: the line's bytes into the image and its listing line.
void flush_statement();
// The listing's header, once, right after the listing file was created.
void write_listing_header();
// The listing's end: the two count lines and the symbol dump.
void write_listing_end();
// The user symbols with their values.
void dump_symbol_table();
// Writes `count` bytes to the listing while it is on (OPT_LISTING).
void write_listing(const char* text, size_t count);
void write_listing_text(const char* text);

// Console output through DOS function 02h (print_string) or int 29h.
void print_string(const char* text);
void print_string_fast(const char* text);
void print_char(char c);
void print_hex_word(uint16_t value);

// Text formatting. format_decimal writes the unpadded decimal text with a
// NUL and returns its length; format_hex appends 2 or 4 digits (no NUL) and
// returns the position after them; format_hex32 writes 8 digits and a NUL.
int format_decimal(uint16_t value, char* out);
char* format_hex(uint16_t value, int digits, char* out);
void format_hex32(uint32_t value, char* out);

}  // namespace qvasm16
