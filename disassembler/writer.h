// writer.h: the one buffered writer of standard output.
//
// Every text of the program that goes to standard output passes through
// these functions; the buffer is handed to the platform layer only when it is
// full and at flush_output(), so a long listing costs few system calls.
#pragma once
#include <cstddef>
#include <cstdint>

void put_char(char c);
void put_text(const char* text);
void put_bytes(const char* text, size_t length);
// `value` as exactly `digits` upper-case hex digits (zero-padded, high digits cut).
void put_hex(uint32_t value, int digits);
// `value` as upper-case hex without leading zeros ("%X").
void put_hex_minimal(uint32_t value);
// `value` in decimal ("%i").
void put_decimal(int value);
// Writes out what is buffered; returns false when the write failed.
bool flush_output();
// The text buffered and not yet written, and dropping it (lets the tests read
// what a function printed).
const char* buffered_output(size_t* length);
void discard_output();
