// list_writer.h: the one buffered writer of the listing file.
//
// Every text bound for list_file passes through these functions. The text
// is formatted into a buffer, which goes to the file when it is full and at
// flush_list_output(); a caller that writes to list_file itself, checks it or
// closes it flushes first.
#pragma once
#include <cstddef>
#include <cstdint>

void list_text(const char* text);
void list_chars(const char* text, size_t length);
// `value` as exactly `digits` upper-case hex digits (zero-padded, high digits cut).
void list_hex(uint32_t value, int digits);
// `value` in decimal, right-aligned in `width` characters ("%5i" for 5).
void list_decimal(int value, int width);
// printf into the buffer.
void list_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Hands the buffered text to list_file (dropped when there is none).
void flush_list_output();
// Drops what is buffered (the state reset).
void reset_list_writer();
