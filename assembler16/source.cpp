// source.cpp: the source input. The main source is read into its 64 KB
// window in blocks of up to 65535 bytes and refilled when fewer than 2049
// bytes are left; an include file is read whole into a block of its own.
// Lines end at CR (the byte after it is skipped, the LF of CR LF) or at a
// lone LF; TAB and NUL read as blanks; a line is cut at 255 characters.
//
// Entry points: load_source, read_source_line, process_include,
// pop_include, skip_comment_block, open_on_env_path, free_segment.
#include "source.h"

#include <cstring>

#include "errors.h"
#include "messages.h"
#include "platform.h"
#include "splitter.h"
#include "state.h"

namespace qvasm16 {

namespace {

constexpr uint16_t REFILL_POINT = 0xF7FF;  // fewer than 2049 unread bytes: move and refill
constexpr uint16_t LARGEST_INCLUDE = 0xFFFF;
constexpr size_t ENV_VALUE_SIZE = 256;     // 255 characters and the NUL
constexpr size_t PATH_BUFFER_SIZE = 256;

uint8_t* window() { return dos_block(pass.window_segment); }

// Main source only: the unread bytes to the front, the rest read behind them.
void refill_window() {
    uint8_t* text = window();
    if (!text) return;
    uint16_t kept = static_cast<uint16_t>(WINDOW_FULL - pass.window_position);
    std::memmove(text, text + pass.window_position, kept);
    uint16_t done = 0;
    if (!dos_read(run.source_handle, text + kept, static_cast<uint16_t>(WINDOW_FULL - kept), &done))
        report_read_failure(run.source_name);
    pass.window_length = static_cast<uint16_t>(kept + done);
    pass.window_position = 0;
}

void set_line_number(uint16_t number) {
    pass.line_number = number;
    symbols.value[SYMBOL_LINE] = number;
}

// Joins `directory` and `name` into `out` (NAME_SIZE bytes); false when the
// joined name does not fit.
bool join_name(const char* directory, size_t directory_length, const char* name, char* out) {
    size_t name_length = std::strlen(name);
    if (directory_length + name_length + 1 > NAME_SIZE) return false;
    std::memmove(out + directory_length, name, name_length + 1);
    std::memmove(out, directory, directory_length);
    return true;
}

// The directory part of the main source's name: up to its last backslash,
// else a drive prefix "X:", else nothing.
size_t source_directory_length() {
    const char* name = run.source_name;
    const char* slash = std::strrchr(name, '\\');
    if (slash) return static_cast<size_t>(slash - name + 1);
    if (name[0] && name[1] == ':') return 2;
    return 0;
}

bool open_include(const char* name, uint16_t* handle) {
    return dos_open(name, DosOpenMode::READ, DosNameLookup::FOLD_CASE, handle);
}

void list_file_line(const char* name) {
    if (pass.current_pass != 2) return;
    write_listing_text(TEXT_INCLUDE_FILE_LINE);
    write_listing_text(name);
    write_listing_text(TEXT_CRLF);
}

}  // namespace

void load_source() {
    pass.window_segment = run.source_window;
    uint16_t done = 0;
    uint8_t* text = window();
    if (text && !dos_read(run.source_handle, text, WINDOW_FULL, &done)) report_read_failure(run.source_name);
    pass.window_length = done;
}

// Whether the text goes on at `at`: in the main source a full window is
// refilled when a line reaches its end.
static bool text_goes_on(uint32_t* at, uint32_t* end) {
    if (*at < *end) return true;
    if (pass.include_depth != 0 || pass.window_length != WINDOW_FULL) return false;
    pass.window_position = static_cast<uint16_t>(*at);
    refill_window();
    *at = 0;
    *end = pass.window_length;
    return *at < *end;
}

bool read_source_line() {
    if (pass.include_depth == 0 && pass.window_length == WINDOW_FULL && pass.window_position >= REFILL_POINT)
        refill_window();
    if (pass.window_position >= pass.window_length) return false;
    uint32_t at = pass.window_position;
    uint32_t end = pass.window_length;
    size_t n = 0;
    while (text_goes_on(&at, &end)) {
        uint8_t c = window()[at++];
        if (c == '\r') {
            if (text_goes_on(&at, &end)) ++at;  // the byte after a CR (the LF of CR LF) is skipped
            break;
        }
        if (c == '\n') break;
        if (c == '\t' || c == 0) c = ' ';
        if (n < LINE_SIZE - 1) pass.line_buffer[n++] = static_cast<char>(c);
    }
    pass.line_buffer[n] = 0;
    pass.window_position = static_cast<uint16_t>(at > end ? end : at);
    set_line_number(static_cast<uint16_t>(pass.line_number + 1));
    line = LineState{};
    return true;
}

bool process_include() {
    if (std::strncmp(fields.label_field, "INCLUDE", 7) != 0) return false;
    if (fields.mnemonic_field[0] == 0) {
        report_error(MSG_INCLUDE_NAME_NEEDED, true);
        return true;
    }
    const char* written = fields.mnemonic_field;
    for (int depth = 0; depth <= pass.include_depth; ++depth) {
        if (equal_nocase(written, run.file_name_slots[depth]) || equal_nocase(written, run.source_name)) {
            report_error(MSG_INCLUDE_NESTED);
            return true;
        }
    }

    // A name that no name slot holds is found nowhere.
    if (std::strlen(written) >= NAME_SIZE) {
        report_error(MSG_INCLUDE_NOT_FOUND);
        return true;
    }
    char recorded[NAME_SIZE];
    uint16_t handle = 0;
    bool opened = false;
    if (pass.option_flags & OPT_INCLUDE_PATH) {
        char joined[NAME_SIZE];
        std::strcpy(recorded, written);
        opened = join_name(run.include_path, std::strlen(run.include_path), written, joined) &&
                 open_include(joined, &handle);
    } else {
        char path_buffer[PATH_BUFFER_SIZE];
        size_t directory = source_directory_length();
        if (join_name(run.source_name, directory, written, path_buffer)) {
            std::strcpy(recorded, path_buffer);
            opened = open_include(path_buffer, &handle);
        } else {
            std::strcpy(recorded, written);
        }
        if (!opened) {
            char search_name[NAME_SIZE];
            std::strcpy(search_name, written);
            opened = open_on_env_path("INCLUDE=", search_name, &handle);
        }
        std::strcpy(fields.mnemonic_field, recorded);
    }
    if (!opened) {
        report_error(MSG_INCLUDE_NOT_FOUND);
        return true;
    }

    list_file_line(recorded);
    if (pass.include_depth >= MAX_INCLUDE_DEPTH) {
        report_error(MSG_BLOCK_NESTING);
        dos_close(handle);
        return true;
    }
    uint32_t size = 0, ignored = 0;
    if (!dos_seek(handle, 0, DosSeekFrom::END, &size) || !dos_seek(handle, 0, DosSeekFrom::START, &ignored)) {
        report_read_failure(recorded);
        dos_close(handle);
        return true;
    }
    uint16_t length = size >= LARGEST_INCLUDE ? LARGEST_INCLUDE : static_cast<uint16_t>(size);
    uint16_t segment = 0;
    if (!dos_allocate(static_cast<uint16_t>(length / 16 + 1), &segment)) {
        report_error(MSG_NO_BLOCK_MEMORY);
        dos_close(handle);
        return true;
    }
    pass.include_stack[pass.include_depth] =
        IncludeFrame{pass.window_segment, pass.window_position, pass.window_length, pass.line_number};
    ++pass.include_depth;
    pass.window_segment = segment;
    pass.window_position = 0;
    pass.window_length = length;
    set_line_number(0);
    uint16_t done = 0;
    uint8_t* text = window();
    if (!dos_read(handle, text, length, &done)) report_read_failure(recorded);
    text[done] = 0;
    pass.window_length = done;
    dos_close(handle);
    // The name first, so that 89h names the file it speaks of.
    std::strcpy(run.file_name_slots[pass.include_depth], recorded);
    if (length == LARGEST_INCLUDE) report_error(MSG_INCLUDE_TOO_LONG);
    return true;
}

void pop_include() {
    free_segment(pass.window_segment);
    --pass.include_depth;
    const IncludeFrame& frame = pass.include_stack[pass.include_depth];
    pass.window_segment = frame.window_segment;
    pass.window_position = frame.window_position;
    pass.window_length = frame.window_length;
    set_line_number(frame.line_number);
    list_file_line(run.file_name_slots[pass.include_depth]);
}

bool skip_comment_block() {
    char delimiter = fields.mnemonic_field[0];
    for (;;) {
        if (!read_source_line()) return false;
        if (delimiter != 0 && std::strchr(pass.line_buffer, delimiter)) return true;
    }
}

const char* find_environment_entry(const char* variable) {
    size_t length = std::strlen(variable);
    for (const char* entry = dos_environment_block(); *entry; entry += std::strlen(entry) + 1)
        if (std::strncmp(entry, variable, length) == 0) return entry + length;
    return nullptr;
}

bool open_on_env_path(const char* variable, const char* search_name, uint16_t* handle) {
    const char* value = find_environment_entry(variable);
    if (!value) return false;
    char env_value_buffer[ENV_VALUE_SIZE];
    size_t length = std::strlen(value);
    if (length > ENV_VALUE_SIZE - 1) {
        // A value too long for the buffer is cut at its last ';' that fits.
        length = ENV_VALUE_SIZE - 1;
        while (length > 0 && value[length] != ';') --length;
    }
    std::memcpy(env_value_buffer, value, length);
    env_value_buffer[length] = 0;
    const char* element = env_value_buffer;
    for (;;) {
        const char* end = std::strchr(element, ';');
        size_t element_length = end ? static_cast<size_t>(end - element) : std::strlen(element);
        if (element_length == 0) return false;
        char joined[NAME_SIZE];
        size_t name_length = std::strlen(search_name);
        if (element_length + 1 + name_length + 1 <= NAME_SIZE) {
            std::memcpy(joined, element, element_length);
            joined[element_length] = '\\';
            std::memcpy(joined + element_length + 1, search_name, name_length + 1);
            if (open_include(joined, handle)) return true;
        }
        if (!end) return false;
        element = end + 1;
    }
}

void free_segment(uint16_t segment) {
    if (dos_free(segment)) return;
    set_line_number(0);
    report_error(MSG_NO_BLOCK_MEMORY);
}

}  // namespace qvasm16
