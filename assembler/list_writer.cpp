// list_writer.cpp: the buffered writer of the listing file (see list_writer.h).
//
// Entry points: list_text, list_chars, list_hex, list_decimal, list_format,
// flush_list_output, reset_list_writer.
#include "list_writer.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform.h"
#include "state.h"

namespace {

constexpr size_t LIST_BUFFER_SIZE = 1 << 16;

// The state of the listing writer that no other module reads, reset by reset_list_writer.
struct ListWriterState {
    char buffer[LIST_BUFFER_SIZE];  // text not yet handed to list_file
    size_t length = 0;              // bytes of buffer in use
};
ListWriterState list_writer;

void make_room(size_t n) {
    if (LIST_BUFFER_SIZE - list_writer.length < n) flush_list_output();
}

const char HEX_DIGITS[] = "0123456789ABCDEF";

}  // namespace

void flush_list_output() {
    // A failed write shows at platform_flush(list_file), which the end of the run checks.
    if (list_writer.length > 0 && run_state.list_file)
        platform_write(run_state.list_file, list_writer.buffer, list_writer.length);
    list_writer.length = 0;
}

void reset_list_writer() { list_writer.length = 0; }

void list_chars(const char* text, size_t length) {
    while (length > 0) {
        make_room(1);
        size_t room = LIST_BUFFER_SIZE - list_writer.length;
        size_t n = length < room ? length : room;
        memcpy(list_writer.buffer + list_writer.length, text, n);
        list_writer.length += n;
        text += n;
        length -= n;
    }
}

void list_text(const char* text) { list_chars(text, strlen(text)); }

void list_hex(uint32_t value, int digits) {
    make_room(static_cast<size_t>(digits));
    char* out = list_writer.buffer + list_writer.length;
    for (int i = digits - 1; i >= 0; i--) {
        out[i] = HEX_DIGITS[value & 15];
        value >>= 4;
    }
    list_writer.length += static_cast<size_t>(digits);
}

void list_decimal(int value, int width) {
    char text[16];
    int n = 0;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        text[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) text[n++] = '-';
    make_room(static_cast<size_t>(n > width ? n : width) + 1);
    for (int i = n; i < width; ++i) list_writer.buffer[list_writer.length++] = ' ';
    while (n > 0) list_writer.buffer[list_writer.length++] = text[--n];
}

void list_format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    size_t room = LIST_BUFFER_SIZE - list_writer.length;
    int n = vsnprintf(list_writer.buffer + list_writer.length, room, format, args);
    va_end(args);
    if (n >= 0 && static_cast<size_t>(n) < room) {
        list_writer.length += static_cast<size_t>(n);
    } else if (n >= 0) {
        // Too long for the room left: the buffer goes first, then the text
        // straight to the file when it is longer than the whole buffer.
        flush_list_output();
        if (static_cast<size_t>(n) < LIST_BUFFER_SIZE) {
            vsnprintf(list_writer.buffer, LIST_BUFFER_SIZE, format, again);
            list_writer.length = static_cast<size_t>(n);
        } else if (run_state.list_file) {
            char* text = static_cast<char*>(malloc(static_cast<size_t>(n) + 1));
            if (text) {
                vsnprintf(text, static_cast<size_t>(n) + 1, format, again);
                platform_write(run_state.list_file, text, static_cast<size_t>(n));
                free(text);
            }
        }
    }
    va_end(again);
}
