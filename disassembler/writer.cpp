// writer.cpp: the buffered writer of standard output (see writer.h).
#include "writer.h"

#include <cstring>

#include "platform.h"

namespace {

// Collects output in one fixed buffer and passes it on when space runs out or a flush is asked
// for. A failed write is remembered for good, while the buffer is emptied regardless, so printing
// can go on and the caller checks for failure later.
constexpr size_t OUTPUT_BUFFER_SIZE = 1 << 16;
char output_buffer[OUTPUT_BUFFER_SIZE];
size_t output_length;
bool write_failed;

inline void make_room(size_t n) {
    if (OUTPUT_BUFFER_SIZE - output_length < n) flush_output();
}

const char HEX_DIGITS[] = "0123456789ABCDEF";

}  // namespace

bool flush_output() {
    if (output_length > 0 && !platform_write_stdout(output_buffer, output_length)) write_failed = true;
    output_length = 0;
    return !write_failed;
}

const char* buffered_output(size_t* length) {
    *length = output_length;
    return output_buffer;
}

void discard_output() { output_length = 0; }

void put_char(char c) {
    make_room(1);
    output_buffer[output_length++] = c;
}

// Text longer than the buffer goes out in pieces: 70000 bytes into an empty buffer are copied as
// 65536, then 4464 after a flush.
void put_bytes(const char* text, size_t length) {
    while (length > 0) {
        make_room(1);
        size_t room = OUTPUT_BUFFER_SIZE - output_length;
        size_t n = length < room ? length : room;
        memcpy(output_buffer + output_length, text, n);
        output_length += n;
        text += n;
        length -= n;
    }
}

void put_text(const char* text) { put_bytes(text, strlen(text)); }

void put_hex(uint32_t value, int digits) {
    make_room(size_t(digits));
    char* out = output_buffer + output_length;
    for (int i = digits - 1; i >= 0; i--) {
        out[i] = HEX_DIGITS[value & 15];
        value >>= 4;
    }
    output_length += size_t(digits);
}

void put_hex_minimal(uint32_t value) {
    int digits = 1;
    while (digits < 8 && (value >> (4 * digits)) != 0) digits++;
    put_hex(value, digits);
}

void put_decimal(int value) {
    char text[16];
    int n = 0;
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        text[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) put_char('-');
    while (n > 0) put_char(text[--n]);
}
