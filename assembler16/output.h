// output.h: the output side of qvasm16: the output image and the listing's
// lines (header, code lines, symbol dump).
#pragma once
#include <cstdint>

namespace qvasm16 {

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

}  // namespace qvasm16
