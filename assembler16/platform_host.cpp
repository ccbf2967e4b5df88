// platform_host.cpp: the DOS layer on the host: the program segment prefix
// built from the arguments and the environment, the console on standard
// output and standard error, files as POSIX descriptors behind DOS handles,
// memory blocks in paragraphs, the local date and time, and the BIOS disk
// services on the files named by QVASM16_DRIVE_A and QVASM16_DRIVE_B.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "memory_blocks.h"
#include "platform.h"
#include "platform_host.h"

extern char** environ;

namespace qvasm16 {

namespace {

uint8_t command_tail[COMMAND_TAIL_SIZE] = {0, '\r'};
std::vector<char> environment_block = {0, 0};

constexpr int FIRST_HANDLE = 5;  // 0 to 4 are the standard devices
constexpr int MAX_HANDLES = 20;
int open_files[MAX_HANDLES] = {};  // descriptor + 1 per handle, 0 when free

bool handle_descriptor(uint16_t handle, int* fd) {
    if (handle < FIRST_HANDLE || handle >= MAX_HANDLES || open_files[handle] == 0) return false;
    *fd = open_files[handle] - 1;
    return true;
}

bool new_handle(int fd, uint16_t* handle) {
    for (int h = FIRST_HANDLE; h < MAX_HANDLES; ++h) {
        if (open_files[h] == 0) {
            open_files[h] = fd + 1;
            *handle = static_cast<uint16_t>(h);
            return true;
        }
    }
    close(fd);
    return false;
}

bool is_directory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool fold_ascii_equal(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char ca = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - 32) : *a;
        char cb = (*b >= 'a' && *b <= 'z') ? static_cast<char>(*b - 32) : *b;
        if (ca != cb) return false;
    }
    return *a == *b;
}

// The name of the file of `path`'s directory that matches its last
// component without regard to case, or "" when there is none.
std::string fold_case_match(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = opendir(directory.c_str());
    if (!dir) return "";
    std::string found;
    while (dirent* entry = readdir(dir)) {
        if (fold_ascii_equal(entry->d_name, leaf.c_str())) {
            found = slash == std::string::npos ? entry->d_name : path.substr(0, slash + 1) + entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

}  // namespace

// ---- the start of the program ----

bool build_command_tail(int argc, char** argv, uint8_t tail[COMMAND_TAIL_SIZE]) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        text += ' ';
        text += argv[i];
    }
    if (text.size() + 1 > COMMAND_TAIL_MAX) return false;
    std::memset(tail, 0, COMMAND_TAIL_SIZE);
    tail[0] = static_cast<uint8_t>(text.size());
    std::memcpy(tail + 1, text.data(), text.size());
    tail[1 + text.size()] = '\r';
    return true;
}

void build_environment_block(char** env, std::vector<char>* block) {
    block->clear();
    for (char** entry = env; entry && *entry; ++entry) {
        if (**entry == 0) continue;
        block->insert(block->end(), *entry, *entry + std::strlen(*entry) + 1);
    }
    block->push_back(0);
    if (block->size() == 1) block->push_back(0);
}

bool dos_start_program(int argc, char** argv) {
    build_environment_block(environ, &environment_block);
    return build_command_tail(argc, argv, command_tail);
}

void translate_dos_name(const char* name, char* out, size_t out_size) {
    if (out_size == 0) return;
    const char* p = name;
    if (((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':') p += 2;
    size_t n = 0;
    for (; *p && n + 1 < out_size; ++p) out[n++] = *p == '\\' ? '/' : *p;
    out[n] = 0;
}

std::string dos_full_path(const char* name) {
    char translated[1024];
    translate_dos_name(name, translated, sizeof translated);
    std::string path;
    if (translated[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) path = cwd;
        path += '/';
    }
    path += translated;
    // Resolve ".", ".." and repeated separators.
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string full;
    for (const std::string& part : parts) full += "/" + part;
    return full.empty() ? "/" : full;
}

const uint8_t* dos_command_tail() { return command_tail; }
const char* dos_environment_block() { return environment_block.data(); }

// ---- console ----

void dos_fast_output(char c) { std::fputc(static_cast<unsigned char>(c), stderr); }

void dos_display_char(char c) { std::fputc(static_cast<unsigned char>(c), stdout); }

// ---- version and processor ----

DosVersion dos_get_version() { return DosVersion{7, 10}; }
bool dos_long_names_available() { return true; }
uint8_t cpu_shift_test() { return 2; }  // an 80386 or later: the count is masked to 5 bits

// ---- files ----

bool dos_open(const char* name, DosOpenMode mode, DosNameLookup lookup, uint16_t* handle) {
    char translated[1024];
    translate_dos_name(name, translated, sizeof translated);
    std::string path = translated;
    if (path.empty()) return false;
    int flags = mode == DosOpenMode::READ ? O_RDONLY : mode == DosOpenMode::WRITE ? O_WRONLY : O_RDWR;
    int fd = open(path.c_str(), flags);
    if (fd < 0 && lookup == DosNameLookup::FOLD_CASE) {
        std::string match = fold_case_match(path);
        if (!match.empty()) fd = open(match.c_str(), flags);
    }
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return false;
    }
    return new_handle(fd, handle);
}

bool dos_create(const char* name, uint16_t* handle) {
    char translated[1024];
    translate_dos_name(name, translated, sizeof translated);
    if (translated[0] == 0 || is_directory(translated)) return false;
    int fd = open(translated, O_RDWR | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return false;
    return new_handle(fd, handle);
}

bool dos_read(uint16_t handle, void* buffer, uint16_t count, uint16_t* done) {
    *done = 0;
    int fd;
    if (!handle_descriptor(handle, &fd)) return false;
    uint8_t* p = static_cast<uint8_t*>(buffer);
    size_t total = 0;
    while (total < count) {
        ssize_t n = read(fd, p + total, count - total);
        if (n < 0) return false;
        if (n == 0) break;
        total += static_cast<size_t>(n);
    }
    *done = static_cast<uint16_t>(total);
    return true;
}

bool dos_write(uint16_t handle, const void* buffer, uint16_t count, uint16_t* done) {
    *done = 0;
    int fd;
    if (!handle_descriptor(handle, &fd)) return false;
    const uint8_t* p = static_cast<const uint8_t*>(buffer);
    size_t total = 0;
    while (total < count) {
        ssize_t n = write(fd, p + total, count - total);
        if (n <= 0) break;
        total += static_cast<size_t>(n);
    }
    *done = static_cast<uint16_t>(total);
    return total == count;
}

bool dos_seek(uint16_t handle, int32_t offset, DosSeekFrom from, uint32_t* position) {
    int fd;
    if (!handle_descriptor(handle, &fd)) return false;
    int whence = from == DosSeekFrom::START ? SEEK_SET : from == DosSeekFrom::CURRENT ? SEEK_CUR : SEEK_END;
    off_t at = lseek(fd, offset, whence);
    if (at < 0) return false;
    *position = at > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(at);
    return true;
}

bool dos_close(uint16_t handle) {
    int fd;
    if (!handle_descriptor(handle, &fd)) return false;
    open_files[handle] = 0;
    return close(fd) == 0;
}

bool dos_delete(const char* name) {
    char translated[1024];
    translate_dos_name(name, translated, sizeof translated);
    return translated[0] != 0 && unlink(translated) == 0;
}

bool dos_same_file(const char* a, const char* b) {
    if (dos_full_path(a) == dos_full_path(b)) return true;
    char ta[1024], tb[1024];
    translate_dos_name(a, ta, sizeof ta);
    translate_dos_name(b, tb, sizeof tb);
    struct stat sa, sb;
    return stat(ta, &sa) == 0 && stat(tb, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// ---- memory ----

bool dos_allocate(uint16_t paragraphs, uint16_t* segment) {
    return blocks_allocate(paragraphs, DOS_MEMORY_PARAGRAPHS, segment);
}

bool dos_free(uint16_t segment) { return blocks_free(segment); }

bool dos_resize(uint16_t segment, uint16_t paragraphs) {
    return blocks_resize(segment, paragraphs, DOS_MEMORY_PARAGRAPHS);
}

uint8_t* dos_block(uint16_t segment) { return blocks_data(segment); }

// ---- date and time ----

namespace {
std::tm local_now() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm;
}
}  // namespace

DosDate dos_get_date() {
    std::tm tm = local_now();
    return DosDate{static_cast<uint16_t>(tm.tm_year + 1900), static_cast<uint8_t>(tm.tm_mon + 1),
                   static_cast<uint8_t>(tm.tm_mday), static_cast<uint8_t>(tm.tm_wday)};
}

DosTime dos_get_time() {
    std::tm tm = local_now();
    return DosTime{static_cast<uint8_t>(tm.tm_hour), static_cast<uint8_t>(tm.tm_min),
                   static_cast<uint8_t>(tm.tm_sec), 0};
}

// ---- exit ----

void dos_terminate(uint8_t code) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code);
}

// ---- BIOS disk ----

namespace {
const char* drive_file(uint8_t drive) {
    if (drive > 1) return nullptr;
    const char* name = std::getenv(drive == 0 ? "QVASM16_DRIVE_A" : "QVASM16_DRIVE_B");
    return name && *name ? name : nullptr;
}
}  // namespace

bool bios_disk_reset(uint8_t drive) {
    const char* name = drive_file(drive);
    struct stat st;
    return name && stat(name, &st) == 0 && !S_ISDIR(st.st_mode);
}

bool bios_write_sector(uint8_t drive, uint8_t cylinder, uint8_t head, uint8_t sector,
                       const uint8_t* buffer) {
    const char* name = drive_file(drive);
    if (!name || sector == 0) return false;
    // A 1.44 MB floppy: 2 heads, 18 sectors a track.
    off_t offset = (static_cast<off_t>(cylinder) * 2 + head) * 18 + (sector - 1);
    offset *= SECTOR_SIZE;
    int fd = open(name, O_WRONLY);
    if (fd < 0) return false;
    // The sector must lie inside the image: a shorter file is no floppy
    // (writing would grow it), and is left as it is.
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < offset + SECTOR_SIZE) {
        close(fd);
        return false;
    }
    ssize_t written = pwrite(fd, buffer, SECTOR_SIZE, offset);
    bool ok = close(fd) == 0 && written == SECTOR_SIZE;
    return ok;
}

}  // namespace qvasm16
