// memory_platform.cpp: the assembler's platform (platform.h) for the unit
// tests and the fuzz targets: an in-memory file system, a fixed clock, a
// console kept in memory and without keys, and an environment of the test's
// own. CMake links it in place of assembler/platform.cpp, so that no test or
// input can make a run read a device or write beside its files, and every
// run gives the same bytes.
//
// An open file is a position in the bytes of the map; a file deleted while
// open keeps its bytes until it is closed.
#include "memory_platform.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform.h"

using FileBytes = std::shared_ptr<std::string>;

// An open file: its bytes (kept while it is open, even when it is deleted)
// and the position of the next read or write.
struct PlatformFile {
    FileBytes bytes;
    size_t position;
    bool readable;
    bool writable;
    bool append;  // every write goes to the end
    bool failed;  // a read or write was refused
};

namespace {

std::map<std::string, FileBytes> files;        // full path -> bytes
std::vector<std::string> written;              // full paths opened for writing
std::map<std::string, std::string> variables;  // the environment
std::string console_out;                       // standard output since the last take
std::string console_err;                       // standard error since the last take

// `name` with '\' read as '/', as a full path: relative to the working
// directory, with ".", ".." and repeated '/' resolved by their text.
std::string full_path(const char* name) {
    std::string plain(name);
    for (char& c : plain)
        if (c == '\\') c = '/';
    std::string whole =
        !plain.empty() && plain[0] == '/' ? plain : std::string(MEMORY_WORKING_DIRECTORY) + "/" + plain;
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= whole.size()) {
        size_t end = whole.find('/', at);
        if (end == std::string::npos) end = whole.size();
        std::string part = whole.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    return out.empty() ? "/" : out;
}

bool is_directory(const std::string& path) { return path == "/" || path == MEMORY_WORKING_DIRECTORY; }

std::string parent_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

PlatformFile* open_path(const std::string& path, const char* mode) {
    if (is_directory(path)) {
        errno = EISDIR;
        return nullptr;
    }
    bool writes = strchr(mode, 'w') || strchr(mode, 'a');
    auto found = files.find(path);
    FileBytes bytes;
    if (mode[0] == 'r') {
        if (found == files.end()) {
            errno = ENOENT;
            return nullptr;
        }
        bytes = found->second;
    } else {
        if (parent_of(path) != MEMORY_WORKING_DIRECTORY) {
            errno = ENOENT;
            return nullptr;
        }
        if (found == files.end() || mode[0] == 'w') {
            bytes = std::make_shared<std::string>();
            files[path] = bytes;
        } else {
            bytes = found->second;
        }
    }
    if (writes) written.push_back(path);
    bool both = strchr(mode, '+') != nullptr;
    return new PlatformFile{bytes, 0, mode[0] == 'r' || both, writes || both, mode[0] == 'a', false};
}

// The file a name from source text stands for: the name itself ('\' read
// as '/') when it exists, else a file of its directory whose name matches
// without regard to case, given in the same form as the name.
std::string resolve_source_name(const char* name) {
    std::string plain(name);
    for (char& c : plain)
        if (c == '\\') c = '/';
    std::string path = full_path(name);
    if (plain.empty() || files.count(path) || is_directory(path)) return plain;
    std::string dir = parent_of(path);
    std::string base = path.substr(path.rfind('/') + 1);
    for (const auto& entry : files) {
        if (parent_of(entry.first) != dir) continue;
        const char* entry_base = entry.first.c_str() + entry.first.rfind('/') + 1;
        if (strcasecmp(entry_base, base.c_str()) != 0) continue;
        size_t slash = plain.rfind('/');
        return slash == std::string::npos ? std::string(entry_base) : plain.substr(0, slash + 1) + entry_base;
    }
    return plain;
}

void copy_out(const std::string& text, char* out, size_t out_size) {
    snprintf(out, out_size, "%s", text.c_str());
}

}  // namespace

// ---- the fuzz targets' side ----

void clear_memory_files() {
    files.clear();
    written.clear();
}

void put_memory_file(const char* name, std::string_view data) {
    files[full_path(name)] = std::make_shared<std::string>(data);
}

std::map<std::string, std::string> memory_files() {
    std::map<std::string, std::string> out;
    const std::string prefix = std::string(MEMORY_WORKING_DIRECTORY) + "/";
    for (const auto& [path, bytes] : files)
        out[path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path] = *bytes;
    return out;
}

const std::vector<std::string>& memory_files_written() { return written; }

bool memory_file_exists(const std::string& path) { return files.count(path) != 0; }

std::string memory_file_bytes(PlatformFile* file) { return *file->bytes; }

void set_memory_variable(const char* name, const char* value) {
    if (value)
        variables[name] = value;
    else
        variables.erase(name);
}

void clear_memory_variables() { variables.clear(); }

void clear_memory_console() {
    console_out.clear();
    console_err.clear();
}

std::string take_console_out() {
    std::string text;
    text.swap(console_out);
    return text;
}

std::string take_console_err() {
    std::string text;
    text.swap(console_err);
    return text;
}

// ---- platform.h ----

bool platform_full_path(const char* name, char* out, size_t out_size) {
    std::string path = full_path(name);
    if (path.size() + 1 > out_size) {
        snprintf(out, out_size, "%s", name);
        return false;
    }
    copy_out(path, out, out_size);
    return true;
}

bool platform_key_waiting() { return false; }
int platform_read_key() { return -1; }
void platform_restore_terminal() {}

void platform_local_time(LocalTime* out) { *out = LocalTime{2024, 3, 14, 10, 20, 30, 4}; }

void platform_time_text(char* out, size_t out_size) { snprintf(out, out_size, "Thu Mar 14 10:20:30 2024\n"); }

int64_t platform_clock_ms() { return 1710411630000; }

PlatformFile* platform_open_file(const char* name, const char* mode) {
    return open_path(full_path(name), mode);
}

void platform_resolve_source_name(const char* name, char* out, size_t out_size) {
    copy_out(resolve_source_name(name), out, out_size);
}

PlatformFile* platform_open_source_named(const char* name) {
    return open_path(full_path(resolve_source_name(name).c_str()), "rb");
}

bool platform_delete_file(const char* name) { return files.erase(full_path(name)) != 0; }

size_t platform_read(PlatformFile* file, void* bytes, size_t length) {
    if (!file->readable) {
        file->failed = true;
        return 0;
    }
    if (file->position >= file->bytes->size()) return 0;
    size_t n = std::min(length, file->bytes->size() - file->position);
    memcpy(bytes, file->bytes->data() + file->position, n);
    file->position += n;
    return n;
}

size_t platform_write(PlatformFile* file, const void* bytes, size_t length) {
    if (!file->writable) {
        file->failed = true;
        return 0;
    }
    std::string& data = *file->bytes;
    if (file->append) file->position = data.size();
    if (file->position > data.size()) data.resize(file->position, '\0');
    size_t overlap = std::min(length, data.size() - file->position);
    data.replace(file->position, overlap, static_cast<const char*>(bytes), length);
    file->position += length;
    return length;
}

bool platform_seek(PlatformFile* file, long offset, SeekFrom from) {
    long base = from == SeekFrom::START     ? 0
                : from == SeekFrom::CURRENT ? static_cast<long>(file->position)
                                            : static_cast<long>(file->bytes->size());
    if (offset < -base) return false;
    file->position = static_cast<size_t>(base + offset);
    return true;
}

long platform_tell(PlatformFile* file) { return static_cast<long>(file->position); }

long platform_file_size(PlatformFile* file) { return static_cast<long>(file->bytes->size()); }

bool platform_file_failed(PlatformFile* file) { return file->failed; }

bool platform_flush(PlatformFile* file) { return !file->failed; }

void platform_close(PlatformFile* file) { delete file; }

const char* platform_getenv(const char* name) {
    auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
}

void platform_console_out(const char* text) { console_out += text; }

void platform_console_print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int n = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n > 0) {
        size_t at = console_out.size();
        console_out.resize(at + static_cast<size_t>(n) + 1);
        vsnprintf(console_out.data() + at, static_cast<size_t>(n) + 1, format, again);
        console_out.resize(at + static_cast<size_t>(n));
    }
    va_end(again);
}

void platform_console_err(const char* text) { console_err += text; }

void platform_console_flush() {}
