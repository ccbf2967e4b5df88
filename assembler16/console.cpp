// console.cpp: console output through the DOS layer and the text forms of
// numbers.
//
// Entry points: print_string, print_string_fast, print_char,
// print_hex_word, format_decimal, format_hex, format_hex32, add_decimal,
// add_hex.
#include "console.h"

#include "platform.h"

namespace qvasm16 {

namespace {

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

}  // namespace

// ---- console ----

void print_char(char c) { dos_display_char(c); }

void print_string(const char* text) {
    for (; *text; ++text) dos_display_char(*text);
}

void print_string_fast(const char* text) {
    for (; *text; ++text) dos_fast_output(*text);
}

void print_hex_word(uint16_t value) {
    char text[4];
    format_hex(value, 4, text);
    for (char c : text) dos_display_char(c);
}

// ---- formatting ----

int format_decimal(uint16_t value, char* out) {
    char digits[6];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = 0;
    return n;
}

char* format_hex(uint16_t value, int digits, char* out) {
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = HEX_DIGITS[value & 0xF];
        value = static_cast<uint16_t>(value >> 4);
    }
    return out + digits;
}

void format_hex32(uint32_t value, char* out) {
    for (int i = 7; i >= 0; --i) {
        out[i] = HEX_DIGITS[value & 0xF];
        value >>= 4;
    }
    out[8] = 0;
}

void add_decimal(std::string& out, uint16_t value) {
    char digits[8];
    format_decimal(value, digits);
    out += digits;
}

void add_hex(std::string& out, uint16_t value, int digits) {
    char text[4];
    format_hex(value, digits, text);
    out.append(text, static_cast<size_t>(digits));
}

}  // namespace qvasm16
