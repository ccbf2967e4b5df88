// platform.cpp: the POSIX services of the disassembler (see platform.h). No
// other file of the program calls the operating system.
#include "platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <new>

// Wraps POSIX descriptors for reading one regular file at given offsets and for writing whole
// buffers to the standard streams. Both transfer loops continue after partial transfers and
// interrupted calls, so callers see only complete success or failure.
struct InputFile {
    int descriptor;
    uint64_t length;
};

InputFile* platform_open_input(const char* name) {
    int fd = open(name, O_RDONLY);
    if (fd < 0) return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    InputFile* file = new (std::nothrow) InputFile{fd, uint64_t(info.st_size)};
    if (!file) close(fd);
    return file;
}

uint64_t platform_file_length(InputFile* file) { return file->length; }

bool platform_read_at(InputFile* file, uint64_t offset, uint8_t* buffer, uint64_t length) {
    while (length > 0) {
        size_t chunk = length > (1u << 30) ? (1u << 30) : size_t(length);
        ssize_t n = pread(file->descriptor, buffer, chunk, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buffer += n;
        offset += uint64_t(n);
        length -= uint64_t(n);
    }
    return true;
}

void platform_close_input(InputFile* file) {
    close(file->descriptor);
    delete file;
}

static bool write_all(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        length -= size_t(n);
    }
    return true;
}

bool platform_write_stdout(const char* data, size_t length) { return write_all(1, data, length); }
bool platform_write_stderr(const char* data, size_t length) { return write_all(2, data, length); }

const char* platform_environment(const char* name) { return getenv(name); }
