// driver.cpp: start-up and loading of the disassembler.
//
// Entry point: disassembler_main. It prints the banner on standard error,
// reads the options, loads the part of the input file behind the skip offset
// into one heap block, lists it (disassemble_buffer) and returns the exit
// code. A file that cannot be opened, a block that cannot be allocated and a
// read that delivers less than the file's length end with EXIT_CANNOT_LOAD and
// no listing.
#include "driver.h"

#include <cstdlib>
#include <cstring>

#include "command_line.h"
#include "listing.h"
#include "messages.h"
#include "platform.h"
#include "state.h"
#include "writer.h"

namespace {

void put_name_message(const char* text) {
    put_text(text);
    put_text(input_file_name);
    put_char(']');
}

// Loads and lists the open file; returns the exit code.
int list_file(InputFile* file) {
    uint64_t length = platform_file_length(file);
    if (length <= skip_count) return EXIT_LISTED;
    uint64_t loaded = length - skip_count;
    uint8_t* buffer = loaded <= SIZE_MAX ? static_cast<uint8_t*>(malloc(size_t(loaded))) : nullptr;
    if (!buffer) {
        put_text(no_memory_text);
        return EXIT_CANNOT_LOAD;
    }
    if (!platform_read_at(file, skip_count, buffer, loaded)) {
        put_name_message(cannot_read_text);
        free(buffer);
        return EXIT_CANNOT_LOAD;
    }
    disassemble_buffer(buffer, size_t(loaded), listing_origin, show_offsets, show_hex_bytes);
    free(buffer);
    return EXIT_LISTED;
}

}  // namespace

int disassembler_main(int argc, char** argv) {
    platform_write_stderr(banner_text, strlen(banner_text));
    if (read_disassembler_options(argc - 1, argv) > 0) {
        flush_output();
        return EXIT_STOPPED;
    }
    InputFile* file = platform_open_input(input_file_name);
    if (!file) {
        put_name_message(cannot_open_text);
        flush_output();
        return EXIT_CANNOT_LOAD;
    }
    int code = list_file(file);
    platform_close_input(file);
    put_char('\n');
    if (!flush_output() && code == EXIT_LISTED) code = EXIT_CANNOT_LOAD;
    return code;
}
