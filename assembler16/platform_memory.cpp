// platform_memory.cpp: the DOS layer for unit tests: files in a map, a
// fixed clock, the console in two strings, dos_terminate caught by
// memory_run, floppy images in memory.
#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "memory_blocks.h"
#include "platform.h"
#include "platform_memory.h"

namespace qvasm16 {

namespace {

MemoryPlatform platform_state;
uint8_t command_tail[COMMAND_TAIL_SIZE] = {0, '\r'};
std::vector<char> environment_block = {0, 0};

struct OpenFile {
    bool used = false;
    std::string name;
    uint32_t position = 0;
    bool writable = false;
};
constexpr int FIRST_HANDLE = 5;
constexpr int MAX_HANDLES = 20;
OpenFile open_files[MAX_HANDLES];

std::jmp_buf* exit_target = nullptr;
int exit_code = 0;

std::string translate(const char* name) {
    const char* p = name;
    if (((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':') p += 2;
    std::string out;
    for (; *p; ++p) {
        char c = *p == '\\' ? '/' : *p;
        if (c == '/' && !out.empty() && out.back() == '/') continue;  // "a//b" is "a/b", as on the host
        out += c;
    }
    while (out.size() > 2 && out.compare(0, 2, "./") == 0) out.erase(0, 2);
    return out;
}

bool is_directory(const std::string& name) {
    for (const std::string& d : platform_state.directories)
        if (d == name) return true;
    return false;
}

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string fold_case_match(const std::string& name) {
    size_t slash = name.rfind('/');
    for (const auto& entry : platform_state.files) {
        const std::string& candidate = entry.first;
        size_t cslash = candidate.rfind('/');
        if (cslash != slash || candidate.size() != name.size()) continue;
        if (slash != std::string::npos && candidate.compare(0, slash, name, 0, slash) != 0) continue;
        bool equal = true;
        for (size_t i = slash == std::string::npos ? 0 : slash + 1; i < name.size() && equal; ++i)
            equal = fold(candidate[i]) == fold(name[i]);
        if (equal) return candidate;
    }
    return "";
}

OpenFile* file_of(uint16_t handle) {
    if (handle < FIRST_HANDLE || handle >= MAX_HANDLES || !open_files[handle].used) return nullptr;
    return &open_files[handle];
}

bool new_handle(const std::string& name, bool writable, uint16_t* handle) {
    for (int h = FIRST_HANDLE; h < MAX_HANDLES; ++h) {
        if (open_files[h].used) continue;
        open_files[h] = OpenFile{true, name, 0, writable};
        *handle = static_cast<uint16_t>(h);
        return true;
    }
    return false;
}

// Counts a call that may fail; true for the one chosen to fail.
bool injected_failure(const char* function) {
    if (++platform_state.calls != platform_state.failing_call) return false;
    platform_state.failed_call = function;
    return true;
}

}  // namespace

MemoryPlatform& memory_platform() { return platform_state; }

void reset_memory_platform() {
    platform_state = MemoryPlatform{};
    for (OpenFile& f : open_files) f = OpenFile{};
    reset_blocks();
    memory_set_command_tail("");
    memory_set_environment({});
}

bool memory_set_command_tail(const std::string& text) {
    if (text.size() + 1 > COMMAND_TAIL_MAX) return false;
    std::memset(command_tail, 0, sizeof command_tail);
    command_tail[0] = static_cast<uint8_t>(text.size());
    std::memcpy(command_tail + 1, text.data(), text.size());
    command_tail[1 + text.size()] = '\r';
    return true;
}

void memory_set_environment(const std::vector<std::string>& entries) {
    environment_block.clear();
    for (const std::string& e : entries) environment_block.insert(environment_block.end(), e.c_str(), e.c_str() + e.size() + 1);
    environment_block.push_back(0);
    if (environment_block.size() == 1) environment_block.push_back(0);
}

int memory_run(void (*program)()) {
    std::jmp_buf target;
    std::jmp_buf* outer = exit_target;
    exit_target = &target;
    if (setjmp(target) == 0) {
        program();
        exit_code = 0;
    }
    exit_target = outer;
    return exit_code;
}

int memory_open_handles() {
    int count = 0;
    for (const OpenFile& f : open_files) count += f.used ? 1 : 0;
    return count;
}

uint32_t memory_paragraphs_in_use() { return blocks_paragraphs_in_use(); }

const uint8_t* dos_command_tail() { return command_tail; }
const char* dos_environment_block() { return environment_block.data(); }

void dos_fast_output(char c) { platform_state.standard_error += c; }
void dos_display_char(char c) { platform_state.standard_output += c; }

DosVersion dos_get_version() { return platform_state.version; }
bool dos_long_names_available() { return platform_state.long_names; }
uint8_t cpu_shift_test() { return platform_state.shift_result; }

bool dos_open(const char* name, DosOpenMode mode, DosNameLookup lookup, uint16_t* handle) {
    if (injected_failure("dos_open")) return false;
    std::string path = translate(name);
    if (path.empty() || is_directory(path)) return false;
    if (!platform_state.files.count(path)) {
        if (lookup != DosNameLookup::FOLD_CASE) return false;
        path = fold_case_match(path);
        if (path.empty()) return false;
    }
    return new_handle(path, mode != DosOpenMode::READ, handle);
}

bool dos_create(const char* name, uint16_t* handle) {
    if (injected_failure("dos_create")) return false;
    std::string path = translate(name);
    if (path.empty() || is_directory(path)) return false;
    platform_state.files[path].clear();
    return new_handle(path, true, handle);
}

bool dos_read(uint16_t handle, void* buffer, uint16_t count, uint16_t* done) {
    *done = 0;
    if (injected_failure("dos_read")) return false;
    OpenFile* f = file_of(handle);
    if (!f) return false;
    const std::vector<uint8_t>& bytes = platform_state.files[f->name];
    if (f->position < bytes.size()) {
        size_t n = std::min<size_t>(count, bytes.size() - f->position);
        std::memcpy(buffer, bytes.data() + f->position, n);
        f->position += static_cast<uint32_t>(n);
        *done = static_cast<uint16_t>(n);
    }
    return true;
}

bool dos_write(uint16_t handle, const void* buffer, uint16_t count, uint16_t* done) {
    *done = 0;
    if (injected_failure("dos_write")) return false;
    OpenFile* f = file_of(handle);
    if (!f || !f->writable) return false;
    std::vector<uint8_t>& bytes = platform_state.files[f->name];
    size_t n = count;
    if (f->name == platform_state.failing_write_file) {
        size_t room = platform_state.failing_write_limit > bytes.size() ? platform_state.failing_write_limit - bytes.size() : 0;
        n = std::min(n, room);
    }
    if (bytes.size() < f->position + n) bytes.resize(f->position + n);
    if (n) std::memcpy(bytes.data() + f->position, buffer, n);
    f->position += static_cast<uint32_t>(n);
    *done = static_cast<uint16_t>(n);
    return n == count;
}

bool dos_seek(uint16_t handle, int32_t offset, DosSeekFrom from, uint32_t* position) {
    if (injected_failure("dos_seek")) return false;
    OpenFile* f = file_of(handle);
    if (!f) return false;
    int64_t base = from == DosSeekFrom::START ? 0
                 : from == DosSeekFrom::CURRENT ? f->position
                                                : static_cast<int64_t>(platform_state.files[f->name].size());
    int64_t at = base + offset;
    if (at < 0) return false;
    f->position = static_cast<uint32_t>(at);
    *position = f->position;
    return true;
}

bool dos_close(uint16_t handle) {
    OpenFile* f = file_of(handle);
    if (!f) return false;
    *f = OpenFile{};
    return true;
}

bool dos_delete(const char* name) { return platform_state.files.erase(translate(name)) == 1; }

bool dos_same_file(const char* a, const char* b) { return translate(a) == translate(b); }

bool dos_allocate(uint16_t paragraphs, uint16_t* segment) {
    if (injected_failure("dos_allocate")) return false;
    return blocks_allocate(paragraphs, platform_state.free_paragraphs, segment);
}

bool dos_free(uint16_t segment) { return blocks_free(segment); }

bool dos_resize(uint16_t segment, uint16_t paragraphs) {
    if (injected_failure("dos_resize")) return false;
    return blocks_resize(segment, paragraphs, platform_state.free_paragraphs);
}

uint8_t* dos_block(uint16_t segment) { return blocks_data(segment); }

DosDate dos_get_date() { return platform_state.date; }
DosTime dos_get_time() { return platform_state.time; }

void dos_terminate(uint8_t code) {
    exit_code = code;
    if (exit_target) std::longjmp(*exit_target, 1);
    std::abort();
}

bool bios_disk_reset(uint8_t drive) { return drive < 2 && !platform_state.drives[drive].empty(); }

bool bios_write_sector(uint8_t drive, uint8_t cylinder, uint8_t head, uint8_t sector,
                       const uint8_t* buffer) {
    if (drive > 1 || sector == 0 || platform_state.drives[drive].empty()) return false;
    if (platform_state.drive_write_failures > 0) {
        --platform_state.drive_write_failures;
        return false;
    }
    size_t offset = ((static_cast<size_t>(cylinder) * 2 + head) * 18 + (sector - 1)) * SECTOR_SIZE;
    std::vector<uint8_t>& image = platform_state.drives[drive];
    if (offset + SECTOR_SIZE > image.size()) return false;
    std::memcpy(image.data() + offset, buffer, SECTOR_SIZE);
    return true;
}

}  // namespace qvasm16
