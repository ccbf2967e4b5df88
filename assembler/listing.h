// listing.h: the code buffer and its emitters, the line flush (listing line,
// target bytes, LEDATA records of the SMALL model) and the listing file:
// page headers, address-only lines, the symbol and structure dumps.
#pragma once
#include <cstddef>
#include <cstdint>

// Append to the code buffer in the final pass (nothing in pass 1).
void emit_byte(uint8_t value);
void emit_word(uint16_t value);
void emit_dword(uint32_t value);
// Appends the low byte of a value that must fit into -128..255 (78h otherwise).
void emit_imm8(uint16_t value);

// Writes the listing line of the buffered bytes and the bytes themselves.
void flush_code_buffer();
// Writes `length` bytes to the target file (a failed write reports 01h).
void write_target_bytes(const void* bytes, size_t length);

// Writes a page header; nothing under /x unless forced.
void write_list_page_header(bool titles, bool force);
// The address-only line of an empty source line.
void list_empty_line();
// Writes the symbol dump with cross references and the structure dump.
void list_symbol_tables();
