// code_buffer.cpp: the code buffer, where the final pass collects the bytes
// of a line, and its sinks: the line flush writes the listing line and hands
// the bytes to the target file, as they are for a .COM image, or to the
// object module's LEDATA stream in the SMALL model.
//
// Entry points: emit_byte/emit_word/emit_dword, flush_code_buffer,
// write_target_bytes, set_object_sink.
#include "code_buffer.h"

#include "errors.h"
#include "listing.h"
#include "platform.h"
#include "state.h"

namespace {

// The object writer's LEDATA stream; it sits above the buffer, whose emitters
// it uses for its own records, so it is connected from above.
void (*object_sink)(const uint8_t* bytes, uint32_t length) = nullptr;

void append_bytes(uint32_t value, int size) {
    if (run_state.current_pass != PASS_FINAL) return;
    if (pass_state.code_length + (uint32_t)size > CODE_BUFFER_LIMIT) flush_code_buffer();
    for (int i = 0; i < size; ++i)
        run_state.code_buffer[pass_state.code_length++] = (uint8_t)(value >> (8 * i));
}

}  // namespace

void set_object_sink(void (*sink)(const uint8_t* bytes, uint32_t length)) { object_sink = sink; }

void emit_byte(uint8_t value) { append_bytes(value, 1); }
void emit_word(uint16_t value) { append_bytes(value, 2); }
void emit_dword(uint32_t value) { append_bytes(value, 4); }

void flush_code_buffer() {
    if (run_state.current_pass != PASS_FINAL) return;
    if (run_state.listing_active && run_state.list_file) write_listing_line();
    if (object_state.memory_model == MODEL_SMALL) {
        if (object_sink)
            object_sink(run_state.code_buffer, pass_state.code_length);
        else
            fail_internal("no object sink connected");
    } else
        write_target_bytes(run_state.code_buffer, pass_state.code_length);
    pass_state.code_length = 0;
}

void write_target_bytes(const void* bytes, size_t length) {
    if (length == 0 || !run_state.target_file) return;
    if (platform_write(run_state.target_file, bytes, length) != length) report_write_error();
}
