// console.h: the text routines every module prints with: console output
// through the DOS layer and the decimal and hexadecimal forms of numbers.
#pragma once
#include <cstdint>
#include <string>

namespace qvasm16 {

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

// The same forms appended to a line being built (error lines, listing rows).
void add_decimal(std::string& out, uint16_t value);
void add_hex(std::string& out, uint16_t value, int digits);

}  // namespace qvasm16
