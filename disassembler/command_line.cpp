// command_line.cpp: the options of the disassembler.
//
// Entry point: read_disassembler_options. An argument that starts with '/' or
// '-' is an option: its first letter is tested (h ? v B b n N, case-sensitive)
// and "o0x"/"e0x" followed by hex digits set the origin and the skip count.
// Any other argument is the file name; the last one wins. The words of the
// environment variable QVDISASM come after the command line's arguments.
#include "command_line.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "messages.h"
#include "platform.h"
#include "state.h"
#include "writer.h"

namespace {

constexpr const char* ENVIRONMENT_VARIABLE = "QVDISASM";

struct Word {
    const char* text;
    size_t length;
};

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The next word of the variable's value at *cursor (nullptr-terminated value),
// false when none is left. A word ends at white space, and a '-' or '/' that is
// not the value's first character starts a new word.
bool next_environment_word(const char* value, const char** cursor, Word* word) {
    const char* p = *cursor;
    while (is_blank(*p)) p++;
    if (*p == 0) {
        *cursor = p;
        return false;
    }
    const char* start = p++;
    while (*p && !is_blank(*p) && !((*p == '-' || *p == '/') && p != value)) p++;
    *word = Word{start, size_t(p - start)};
    *cursor = p;
    return true;
}

int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The number behind "o0x" or "e0x": hex digits up to the first other
// character; only the last eight digits count.
uint32_t parse_hex_number(const char* text, size_t length) {
    uint32_t value = 0;
    for (size_t i = 0; i < length; i++) {
        int digit = hex_digit_value(text[i]);
        if (digit < 0) break;
        value = value << 4 | uint32_t(digit);
    }
    return value;
}

void take_file_name(const Word& word) {
    size_t n = word.length < size_t(INPUT_NAME_MAX) ? word.length : size_t(INPUT_NAME_MAX);
    for (size_t i = 0; i < n; i++) input_file_name[i] = word.text[i] == '\\' ? '/' : word.text[i];
    input_file_name[n] = 0;
}

// Reads one argument; returns 1 when it ends the reading (help or version).
int read_argument(const Word& word) {
    if (word.length == 0 || (word.text[0] != '/' && word.text[0] != '-')) {
        take_file_name(word);
        return 0;
    }
    char letter = word.length > 1 ? word.text[1] : 0;
    switch (letter) {
        case 'h':
        case '?': put_text(help_text); return 1;
        case 'v': put_text(version_text); return 1;
        case 'B': decode_mode = 32; break;
        case 'b': decode_mode = 16; break;
        case 'n': show_hex_bytes = false; break;
        case 'N': show_offsets = false; break;
        default: break;
    }
    if (word.length >= 4) {
        const char* body = word.text + 1;
        if (memcmp(body, "o0x", 3) == 0)
            listing_origin = parse_hex_number(body + 3, word.length - 4);
        else if (memcmp(body, "e0x", 3) == 0)
            skip_count = parse_hex_number(body + 3, word.length - 4);
    }
    return 0;
}

// The QVDISASM variable: echoes its words when it is set and returns its
// value (nullptr when unset); read_disassembler_options reads the words again
// behind the command line's arguments.
const char* environment_arguments() {
    const char* value = platform_environment(ENVIRONMENT_VARIABLE);
    if (value) {
        put_text(environment_echo_text);
        const char* cursor = value;
        Word word;
        while (next_environment_word(value, &cursor, &word)) {
            put_bytes(word.text, word.length);
            put_char(' ');
        }
        put_char('\b');  // steps back over the last blank
        put_text("]\n");
    }
    return value;
}

}  // namespace

int read_disassembler_options(int count, char** argv) {
    input_file_name[0] = 0;
    listing_origin = 0;
    skip_count = 0;
    decode_mode = 16;

    const char* value = environment_arguments();

    for (int i = 1; i <= count; i++) {
        if (read_argument(Word{argv[i], strlen(argv[i])})) return 1;
    }
    if (value) {
        const char* cursor = value;
        Word word;
        while (next_environment_word(value, &cursor, &word)) {
            if (read_argument(word)) return 1;
        }
    }
    if (input_file_name[0] == 0) {
        put_text(help_text);
        return 1;
    }
    return 0;
}
