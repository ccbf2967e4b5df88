// command_line.cpp: the command tail split into two file names and the
// option text, the names completed with their extensions, the option word
// and the /i{path} include directory.
#include "command_line.h"

#include <cstring>

#include "platform.h"
#include "state.h"

namespace qvasm16 {

namespace {

// The option letters in table order: the first gives bit 14, the last bit 0.
constexpr const char* option_table[] = {"/w", "/d", "/n", "/l", "/1", "/b", "/x", "/a",
                                        "/h", "/i", "/o", "/s", "/t", "/j", "/v"};

constexpr int OPTION_WINDOW = 31;  // an option is found at positions 0 to 30 of the option text

// Where the last path component of `name` begins ('/' or '\' ends a directory).
size_t last_component(const char* name) {
    size_t start = 0;
    for (size_t i = 0; name[i]; ++i)
        if (name[i] == '\\' || name[i] == '/') start = i + 1;
    return start;
}

// The position of the '.' that starts the extension of the last component:
// the first '.' of that component (a '.' in its first position counts), or
// -1 when it has none.
long extension_dot(const char* name) {
    const char* dot = std::strchr(name + last_component(name), '.');
    return dot ? dot - name : -1;
}

// Whether the last component has a '.' after its first character.
bool has_extension(const char* name) {
    const char* leaf = name + last_component(name);
    return leaf[0] && std::strchr(leaf + 1, '.') != nullptr;
}

// `base` up to its extension's '.' (all of it when none) with `extension`,
// into `out`; false when that does not fit NAME_SIZE.
bool with_extension(const char* base, long cut, const char* extension, char* out) {
    size_t length = cut < 0 ? std::strlen(base) : static_cast<size_t>(cut);
    if (length + std::strlen(extension) + 1 > NAME_SIZE) return false;
    char joined[NAME_SIZE];
    std::memcpy(joined, base, length);
    std::strcpy(joined + length, extension);
    std::strcpy(out, joined);
    return true;
}

}  // namespace

void split_command_tail(const uint8_t* tail) {
    if (tail[0] == 0) return;
    char* buffers[3] = {run.source_name, run.target_name, run.option_text};
    int word = 0;
    size_t filled = 0;
    const char* p = reinterpret_cast<const char*>(tail + 1);
    const char* end = reinterpret_cast<const char*>(tail + COMMAND_TAIL_SIZE);
    auto store = [&](char c) {
        if (filled + 1 < NAME_SIZE) buffers[word][filled++] = c;
    };
    auto skip_blanks = [&]() {
        while (p < end && *p == ' ') ++p;
    };
    skip_blanks();
    while (p < end && *p != '\r') {
        char c = *p++;
        if (c == '-') c = '/';
        if (c == ' ') {
            if (word < 2) {
                ++word;
                filled = 0;
                skip_blanks();
            }
        } else if (c == '/' && word < 2) {
            word = 2;
            filled = std::strlen(run.option_text);
            store('/');
            skip_blanks();
        } else {
            store(c);
        }
    }
}

NameResult complete_file_names() {
    if (run.source_name[0] == 0) return NameResult::NO_SOURCE;
    if (!has_extension(run.source_name) &&
        !with_extension(run.source_name, -1, ".asm", run.source_name))
        return NameResult::SOURCE_TOO_LONG;
    if (run.target_name[0] == 0) {
        if (!with_extension(run.source_name, extension_dot(run.source_name), ".com", run.target_name))
            return NameResult::TARGET_TOO_LONG;
    } else if (!has_extension(run.target_name) &&
               !with_extension(run.target_name, -1, ".com", run.target_name)) {
        return NameResult::TARGET_TOO_LONG;
    }
    if (!with_extension(run.source_name, extension_dot(run.source_name), ".lst", run.list_name))
        return NameResult::LISTING_TOO_LONG;
    return NameResult::COMPLETE;
}

int find_two_chars(const char* text, const char* pattern) {
    for (int i = 0; i < OPTION_WINDOW && text[i]; ++i)
        if (text[i] == pattern[0] && text[i + 1] == pattern[1]) return i;
    return -1;
}

uint16_t parse_options() {
    uint16_t word = 0;
    for (const char* option : option_table) {
        word = static_cast<uint16_t>(word << 1);
        if (find_two_chars(run.option_text, option) >= 0) word |= 1;
    }
    return word;
}

bool read_include_path() {
    int at = find_two_chars(run.option_text, "/i");
    if (at < 0) return false;
    const char* p = run.option_text + at + 2;
    if (*p != '{') return false;
    ++p;
    size_t n = 0;
    for (; *p && *p != '}'; ++p) {
        if (static_cast<uint8_t>(*p) < '0') return false;
        if (n + 2 < NAME_SIZE) run.include_path[n++] = *p;
    }
    if (n == 0 || run.include_path[n - 1] != '\\') run.include_path[n++] = '\\';
    run.include_path[n] = 0;
    return true;
}

}  // namespace qvasm16
