// fuzz_disasm.cpp: the disassembler's decoder and listing writer over
// arbitrary bytes, in 16- and 32-bit mode.
//
// Input: a flag byte (bit 0: 32-bit mode, bit 1: no offsets, bit 2: no hex
// bytes, bits 3-4: the origin), then the bytes (at most MAX_BYTES, so that
// the listing stays in the writer's buffer). Checked: every byte is listed,
// the listing holds printable text, tabs and line ends only, and, with both
// columns shown, the byte column holds exactly the input and each offset is
// the one before it plus the bytes shown on its line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fault.h"
#include "listing.h"
#include "state.h"
#include "writer.h"

namespace {

constexpr size_t MAX_BYTES = 512;
const uint32_t origins[4] = {0, 0x100, 0xFFFFFFF0u, 0x7FFFFFFF};

[[noreturn]] void fail(const char* what, size_t where) { report_fault("%s (listing line %zu)", what, where); }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends the hex digits at `text` up to a blank or the end to `bytes`; the
// number of bytes read.
size_t read_hex_column(const std::string& text, size_t at, std::string* bytes, size_t line) {
    size_t count = 0;
    while (at + 1 < text.size() && text[at] != ' ') {
        int high = hex_value(text[at]), low = hex_value(text[at + 1]);
        if (high < 0 || low < 0) fail("a byte column that is not hex", line);
        bytes->push_back(char(high * 16 + low));
        at += 2;
        ++count;
    }
    return count;
}

// The byte column and the offsets of a listing with both columns.
void check_columns(const char* text, size_t length, const uint8_t* input, size_t input_length, uint32_t origin) {
    std::string listing(text, length);
    std::string bytes;
    uint32_t expected_offset = origin;
    size_t line_number = 0;
    size_t at = 0;
    while (at < listing.size()) {
        size_t end = listing.find('\n', at);
        if (end == std::string::npos) end = listing.size();
        std::string line = listing.substr(at, end - at);
        at = end + 1;
        ++line_number;
        if (line.empty()) continue;
        if (line.compare(0, 9, "         ") == 0) {
            expected_offset += (uint32_t)read_hex_column(line, 9, &bytes, line_number);
            continue;
        }
        if (line.size() < 9 || line[8] != ' ') fail("a line without an offset", line_number);
        uint32_t offset = 0;
        for (int i = 0; i < 8; ++i) {
            int digit = hex_value(line[i]);
            if (digit < 0) fail("an offset that is not hex", line_number);
            offset = offset * 16 + (uint32_t)digit;
        }
        if (offset != expected_offset) fail("an offset that does not follow the bytes before it", line_number);
        expected_offset += (uint32_t)read_hex_column(line, 9, &bytes, line_number);
    }
    if (bytes.size() != input_length || memcmp(bytes.data(), input, input_length) != 0)
        fail("the byte column differs from the input", line_number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t flags = data[0];
    size_t length = size - 1 > MAX_BYTES ? MAX_BYTES : size - 1;
    reset_disassembler_state();
    discard_output();
    decode_mode = flags & 1 ? 32 : 16;
    show_offsets = !(flags & 2);
    show_hex_bytes = !(flags & 4);
    listing_origin = origins[(flags >> 3) & 3];
    size_t listed = disassemble_buffer(data + 1, length, listing_origin, show_offsets, show_hex_bytes);
    if (listed != length) {
        report_fault("listed %zu of %zu bytes", listed, length);
    }
    size_t text_length = 0;
    const char* text = buffered_output(&text_length);
    for (size_t i = 0; i < text_length; ++i) {
        unsigned char c = (unsigned char)text[i];
        if (c != '\n' && c != '\t' && (c < 0x20 || c > 0x7E)) {
            report_fault("byte %02Xh at %zu of the listing", c, i);
        }
    }
    if (show_offsets && show_hex_bytes) check_columns(text, text_length, data + 1, length, listing_origin);
    discard_output();
    return 0;
}
