// library.cpp: finds library routines in qvasmc.lib and appends their
// bodies to a .COM image.
//
// The file is searched for in the /L directory alone when one was given,
// else in the current directory and then in each directory of the LIB
// variable. It is open only during one call. Bodies are read and copied in
// bounded pieces, so a routine of any length takes no more memory than one
// piece.
//
// Entry points: find_library_external, use_library_routine and
// library_routine_address (the operand evaluator's view of the routines
// used), find_library_routine (first use of an external),
// link_library_routines (after the final pass), library_check_byte,
// library_name_matches.
#include "library.h"

#include <cstdio>
#include <cstring>

#include "code_buffer.h"
#include "errors.h"
#include "messages.h"
#include "platform.h"
#include "state.h"

namespace {

// The state of the library reader that no other module reads, reset by reset_library_state.
struct LibraryState {
    bool library_open_reported = false;  // 0Ah was reported for a library file that did not open
};
LibraryState library_state;

}  // namespace

void reset_library_state() { library_state = LibraryState{}; }

namespace {

constexpr uint32_t COPY_PIECE = 0x7FFF;  // bytes read from the library at a time

uint8_t copy_buffer[COPY_PIECE];

uint16_t read_u16(const uint8_t* bytes) { return (uint16_t)(bytes[0] | bytes[1] << 8); }

// Reads and decodes one header; false when fewer than 32 bytes remain.
bool read_library_header(PlatformFile* file, LibraryRecordHeader* header) {
    uint8_t raw[LIBRARY_HEADER_SIZE];
    if (platform_read(file, raw, sizeof raw) != sizeof raw) return false;
    header->magic = read_u16(raw);
    header->more_records = raw[2];
    memcpy(header->routine_name, raw + 3, LIBRARY_NAME_FIELD);
    header->cpu_level = read_u16(raw + 16);
    header->check_byte = raw[29];
    header->body_length = read_u16(raw + 30);
    return true;
}

// Opens `directory` (its first `directory_length` characters), a '\' when
// `add_separator`, and the library's name; `name` receives the whole name.
PlatformFile* try_library_name(const char* directory, size_t directory_length, bool add_separator,
                               char* name) {
    int n = snprintf(name, FILE_NAME_SIZE, "%.*s%s%s", (int)directory_length, directory,
                     add_separator ? "\\" : "", LIBRARY_FILE_NAME);
    if (n < 0 || n >= FILE_NAME_SIZE) return nullptr;
    return platform_open_source_named(name);
}

// Opens the library file as the search order says, or prints why not.
PlatformFile* open_library_file() {
    char name[FILE_NAME_SIZE];
    if (run_options.library_path_given) {
        PlatformFile* file =
            try_library_name(run_options.library_path, strlen(run_options.library_path), false, name);
        if (!file) platform_console_print(msg_library_open_format, name);
        return file;
    }
    if (PlatformFile* file = platform_open_source_named(LIBRARY_FILE_NAME)) return file;
    const char* list = platform_getenv("LIB");
    if (list && *list) {
        for (;;) {
            size_t length = strcspn(list, ";");
            bool has_separator = length > 0 && (list[length - 1] == '\\' || list[length - 1] == '/');
            if (PlatformFile* file = try_library_name(list, length, !has_separator, name)) return file;
            if (list[length] == '\0') break;
            list += length + 1;
        }
    }
    platform_console_out(msg_library_open_default);
    return nullptr;
}

// Reads `length` body bytes piece by piece; each piece goes to the target
// file when `copy` is set. Returns the 8-bit sum, or -1 when the file ends
// first.
int read_library_body(PlatformFile* file, uint32_t length, bool copy) {
    uint8_t sum = 0;
    while (length > 0) {
        uint32_t piece = length < COPY_PIECE ? length : COPY_PIECE;
        if (platform_read(file, copy_buffer, piece) != piece) return -1;
        for (uint32_t i = 0; i < piece; ++i) sum = (uint8_t)(sum + copy_buffer[i]);
        if (copy) write_target_bytes(copy_buffer, piece);
        length -= piece;
    }
    return sum;
}

bool skip_library_body(PlatformFile* file, uint16_t length) {
    return platform_seek(file, length, SeekFrom::CURRENT);
}

// The search of find_library_routine in an open file.
uint16_t search_library(PlatformFile* file, const char* name) {
    for (;;) {
        LibraryRecordHeader header;
        if (!read_library_header(file, &header)) {
            report_error(ERR_LIBRARY_READ);
            return 0;
        }
        if (header.magic != LIBRARY_MAGIC) {
            report_error(ERR_LIBRARY_FORMAT);
            return 0;
        }
        if (!library_name_matches(header.routine_name, name)) {
            if (header.more_records == 0) {
                report_error(ERR_NOT_IN_LIBRARY);
                return 0;
            }
            if (!skip_library_body(file, header.body_length)) {
                report_error(ERR_LIBRARY_READ);
                return 0;
            }
            continue;
        }
        // A numeric comparison of the two levels, not a bit test.
        if (header.cpu_level > pass_switches.cpu_mask) {
            report_error(ERR_NEEDS_HIGHER_CPU);
            return 0;
        }
        int sum = read_library_body(file, header.body_length, false);
        if (sum < 0) {
            report_error(ERR_LIBRARY_READ);
            return 0;
        }
        if ((uint8_t)~sum != header.check_byte) {
            report_error(ERR_LIBRARY_CHECK_BYTE);
            return 0;
        }
        return header.body_length;
    }
}

// Copies the body of the first record named `name` to the target file; a
// routine the file does not hold is passed over (its first use reported it).
void append_library_routine(PlatformFile* file, const char* name) {
    platform_seek(file, 0, SeekFrom::START);
    for (;;) {
        LibraryRecordHeader header;
        if (!read_library_header(file, &header)) {
            report_error(ERR_LIBRARY_READ);
            return;
        }
        if (library_name_matches(header.routine_name, name)) {
            if (read_library_body(file, header.body_length, true) < 0) report_error(ERR_LIBRARY_READ);
            return;
        }
        if (header.more_records == 0) return;
        if (!skip_library_body(file, header.body_length)) {
            report_error(ERR_LIBRARY_READ);
            return;
        }
    }
}

}  // namespace

uint8_t library_check_byte(const uint8_t* body, uint32_t length) {
    uint8_t sum = 0;
    for (uint32_t i = 0; i < length; ++i) sum = (uint8_t)(sum + body[i]);
    return (uint8_t)~sum;
}

bool library_name_matches(const char* field, const char* name) {
    size_t length = strnlen(field, LIBRARY_NAME_FIELD);
    return strlen(name) == length && memcmp(field, name, length) == 0;
}

SymbolEntry* find_library_external(const char* name) {
    if (object_state.memory_model != MODEL_TINY || !symbol_state.externals_used) return nullptr;
    for (int i = PREDEFINED_COUNT; i < symbol_state.symbol_count; ++i) {
        SymbolEntry* symbol = &symbol_state.symbol_table[i];
        if ((symbol->attr & ATTR_EXTERNAL) && strcmp(symbol->name, name) == 0) return symbol;
    }
    return nullptr;
}

int use_library_routine(SymbolEntry* symbol, bool* first_use) {
    *first_use = false;
    for (int i = 0; i < object_state.library_routine_count; ++i)
        if (strcmp(object_state.library_routines[i].name, symbol->name) == 0) return i;
    if (object_state.library_routine_count >= LIBRARY_ROUTINE_LIMIT) {
        report_error(ERR_TOO_MANY_EXTERNALS);
        return -1;
    }
    LibraryRoutine& routine = object_state.library_routines[object_state.library_routine_count];
    routine.name = symbol->name;
    routine.length = find_library_routine(symbol->name);
    routine.offset = object_state.library_total;
    object_state.library_total += routine.length;
    symbol->value = 0x100;
    *first_use = true;
    return object_state.library_routine_count++;
}

uint32_t library_routine_address(int index) {
    uint32_t program_end = run_state.current_pass == PASS_1 ? COM_ORIGIN : run_state.code_size_pass1;
    return program_end + object_state.library_routines[index].offset;
}

uint16_t find_library_routine(const char* name) {
    PlatformFile* file = open_library_file();
    if (!file) {
        // Without the file the program would call past its own end.
        report_error(ERR_LIBRARY_OPEN);
        library_state.library_open_reported = true;
        return 1;
    }
    uint16_t length = search_library(file, name);
    platform_close(file);
    return length;
}

void link_library_routines() {
    PlatformFile* file = open_library_file();
    if (!file) {
        if (object_state.library_routine_count > 0 && !library_state.library_open_reported)
            report_error(ERR_LIBRARY_OPEN);
        return;
    }
    // The routines follow the program's last bytes.
    write_target_bytes(run_state.code_buffer, pass_state.code_length);
    pass_state.code_length = 0;
    for (uint16_t i = 0; i < object_state.library_routine_count; ++i)
        append_library_routine(file, object_state.library_routines[i].name);
    platform_close(file);
}
