// fuzz_disasm.cpp: the disassembler's decoder and listing writer over
// arbitrary bytes, in 16- and 32-bit mode.
//
// Input: a flag byte (bit 0: 32-bit mode, bit 1: no offsets, bit 2: no hex
// bytes, bits 3-4: the origin), then the bytes (at most MAX_BYTES, so that
// the listing stays in the writer's buffer). Checked: every byte is listed,
// and the listing holds printable text, tabs and line ends only.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "listing.h"
#include "state.h"
#include "writer.h"

namespace {

constexpr size_t MAX_BYTES = 512;
const uint32_t origins[4] = {0, 0x100, 0xFFFFFFF0u, 0x7FFFFFFF};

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
        fprintf(stderr, "listed %zu of %zu bytes\n", listed, length);
        abort();
    }
    size_t text_length = 0;
    const char* text = buffered_output(&text_length);
    for (size_t i = 0; i < text_length; ++i) {
        unsigned char c = (unsigned char)text[i];
        if (c != '\n' && c != '\t' && (c < 0x20 || c > 0x7E)) {
            fprintf(stderr, "byte %02Xh at %zu of the listing\n", c, i);
            abort();
        }
    }
    discard_output();
    return 0;
}
