// code_buffer.h: the code buffer and its emitters, the line flush and the
// target file sink. The buffer itself (code_buffer, code_length) is in
// state.h.
#pragma once
#include <cstddef>
#include <cstdint>

// Append to the code buffer in the final pass (nothing in pass 1).
void emit_byte(uint8_t value);
void emit_word(uint16_t value);
void emit_dword(uint32_t value);

// The line flush (final pass): the listing line of the buffered bytes, then
// the bytes to the target file, or to the object sink in the SMALL model.
void flush_code_buffer();
// Writes `length` bytes to the target file (a failed write reports 01h).
void write_target_bytes(const void* bytes, size_t length);

// Connects the object module's LEDATA stream, which flush_code_buffer feeds
// in the SMALL model (allocate_working_blocks connects write_ledata_bytes).
void set_object_sink(void (*sink)(const uint8_t* bytes, uint32_t length));
