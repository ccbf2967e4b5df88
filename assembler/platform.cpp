// platform.cpp: the POSIX layer of the assembler (see platform.h): the
// console and the files through stdio, full paths, the terminal key poll for
// /A, date and time, the clock, the environment, and file opening with '\'
// read as '/' and the case-insensitive fallback for names that come from
// source text.
#include "platform.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// An open file is a stdio stream.
struct PlatformFile {
    FILE* stream;
};

namespace {

constexpr size_t PATH_BUFFER = 4096;

// Copies `name` into `out` with every '\' turned into '/'; false when it does not fit.
bool copy_with_slashes(const char* name, char* out, size_t out_size) {
    size_t n = strlen(name);
    if (n + 1 > out_size) return false;
    for (size_t i = 0; i <= n; ++i) out[i] = name[i] == '\\' ? '/' : name[i];
    return true;
}

// fopen, refusing a directory: reading one would give no byte and no error
// at open, so a directory named as a source, include or binary file would
// pass for an empty file.
PlatformFile* open_not_directory(const char* path, const char* mode) {
    FILE* f = fopen(path, mode);
    if (!f) return nullptr;
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        fclose(f);
        errno = EISDIR;
        return nullptr;
    }
    PlatformFile* file = static_cast<PlatformFile*>(malloc(sizeof(PlatformFile)));
    if (!file) {
        fclose(f);
        return nullptr;
    }
    file->stream = f;
    return file;
}

// ---- terminal mode for the key poll ----
bool terminal_raw;          // the terminal is in the no-echo, unbuffered mode
struct termios saved_mode;  // the mode before the first poll
bool exit_hooks_installed;

void restore_on_signal(int sig) {
    platform_restore_terminal();
    signal(sig, SIG_DFL);
    raise(sig);
}

void install_exit_hooks() {
    if (exit_hooks_installed) return;
    exit_hooks_installed = true;
    atexit(platform_restore_terminal);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, restore_on_signal);
}

bool enter_raw_mode() {
    if (terminal_raw) return true;
    // Whether standard input is a terminal does not change during the process.
    static const bool is_terminal = isatty(STDIN_FILENO);
    if (!is_terminal) return false;
    if (tcgetattr(STDIN_FILENO, &saved_mode) != 0) return false;
    struct termios raw = saved_mode;
    raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    install_exit_hooks();
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
    terminal_raw = true;
    return true;
}

}  // namespace

bool platform_full_path(const char* name, char* out, size_t out_size) {
    char joined[PATH_BUFFER];
    char plain[PATH_BUFFER];
    if (!copy_with_slashes(name, plain, sizeof plain)) {
        snprintf(out, out_size, "%s", name);
        return false;
    }
    if (plain[0] == '/') {
        snprintf(joined, sizeof joined, "%s", plain);
    } else {
        char cwd[PATH_BUFFER];
        if (!getcwd(cwd, sizeof cwd) ||
            (size_t)snprintf(joined, sizeof joined, "%s/%s", cwd, plain) >= sizeof joined) {
            snprintf(out, out_size, "%s", plain);
            return false;
        }
    }
    // Normalise: split at '/', drop empty and "." parts, ".." removes the part before.
    char result[PATH_BUFFER];
    size_t len = 0;
    const char* p = joined;
    while (*p) {
        while (*p == '/') ++p;
        const char* start = p;
        while (*p && *p != '/') ++p;
        size_t part = (size_t)(p - start);
        if (part == 0 || (part == 1 && start[0] == '.')) continue;
        if (part == 2 && start[0] == '.' && start[1] == '.') {
            while (len > 0 && result[len - 1] != '/') --len;
            if (len > 0) --len;
            continue;
        }
        if (len + 1 + part + 1 > sizeof result) {
            snprintf(out, out_size, "%s", plain);
            return false;
        }
        result[len++] = '/';
        memcpy(result + len, start, part);
        len += part;
    }
    if (len == 0) result[len++] = '/';
    result[len] = '\0';
    if (len + 1 > out_size) {
        snprintf(out, out_size, "%s", plain);
        return false;
    }
    memcpy(out, result, len + 1);
    return true;
}

bool platform_key_waiting() {
    if (!enter_raw_mode()) return false;
    struct pollfd pfd = {STDIN_FILENO, POLLIN, 0};
    return poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLIN);
}

int platform_read_key() {
    if (!terminal_raw) return -1;
    unsigned char c;
    return read(STDIN_FILENO, &c, 1) == 1 ? c : -1;
}

void platform_restore_terminal() {
    if (!terminal_raw) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
    terminal_raw = false;
}

void platform_local_time(LocalTime* out) {
    time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    out->year = t.tm_year + 1900;
    out->month = t.tm_mon + 1;
    out->day = t.tm_mday;
    out->hour = t.tm_hour;
    out->minute = t.tm_min;
    out->second = t.tm_sec;
    out->weekday = t.tm_wday;
}

void platform_time_text(char* out, size_t out_size) {
    static const char* const days[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    LocalTime t;
    platform_local_time(&t);
    snprintf(out, out_size, "%s %s %2d %02d:%02d:%02d %d\n", days[t.weekday], months[t.month - 1], t.day,
             t.hour, t.minute, t.second, t.year);
}

int64_t platform_clock_ms() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

PlatformFile* platform_open_file(const char* name, const char* mode) {
    char path[PATH_BUFFER];
    if (!copy_with_slashes(name, path, sizeof path)) return nullptr;
    return open_not_directory(path, mode);
}

void platform_resolve_source_name(const char* name, char* out, size_t out_size) {
    char path[PATH_BUFFER];
    if (!copy_with_slashes(name, path, sizeof path)) {
        snprintf(out, out_size, "%s", name);
        return;
    }
    snprintf(out, out_size, "%s", path);
    if (access(path, F_OK) == 0 || errno != ENOENT) return;
    // Look for the last part of the name in its directory, without regard to case.
    char* slash = strrchr(path, '/');
    const char* base = slash ? slash + 1 : path;
    char dir[PATH_BUFFER];
    if (slash) {
        size_t n = (size_t)(slash - path);
        memcpy(dir, path, n);
        dir[n] = '\0';
        if (n == 0) strcpy(dir, "/");
    } else {
        strcpy(dir, ".");
    }
    DIR* d = opendir(dir);
    if (!d) return;
    while (struct dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, base) != 0) continue;
        int n = slash ? snprintf(out, out_size, "%s/%s", strcmp(dir, "/") == 0 ? "" : dir, e->d_name)
                      : snprintf(out, out_size, "%s", e->d_name);
        if (n >= 0 && (size_t)n < out_size) break;
        snprintf(out, out_size, "%s", path);
    }
    closedir(d);
}

PlatformFile* platform_open_source_named(const char* name) {
    char path[PATH_BUFFER];
    platform_resolve_source_name(name, path, sizeof path);
    return open_not_directory(path, "rb");
}

bool platform_delete_file(const char* name) {
    char path[PATH_BUFFER];
    if (!copy_with_slashes(name, path, sizeof path)) return false;
    return remove(path) == 0;
}

size_t platform_read(PlatformFile* file, void* bytes, size_t length) {
    return fread(bytes, 1, length, file->stream);
}

size_t platform_write(PlatformFile* file, const void* bytes, size_t length) {
    return fwrite(bytes, 1, length, file->stream);
}

bool platform_seek(PlatformFile* file, long offset, SeekFrom from) {
    int whence = from == SeekFrom::START ? SEEK_SET : from == SeekFrom::CURRENT ? SEEK_CUR : SEEK_END;
    return fseek(file->stream, offset, whence) == 0;
}

long platform_tell(PlatformFile* file) { return ftell(file->stream); }

long platform_file_size(PlatformFile* file) {
    long here = ftell(file->stream);
    if (here < 0 || fseek(file->stream, 0, SEEK_END) != 0) return -1;
    long size = ftell(file->stream);
    fseek(file->stream, here, SEEK_SET);
    return size;
}

bool platform_file_failed(PlatformFile* file) { return ferror(file->stream) != 0; }

bool platform_flush(PlatformFile* file) { return fflush(file->stream) == 0 && !ferror(file->stream); }

void platform_close(PlatformFile* file) {
    if (!file) return;
    fclose(file->stream);
    free(file);
}

const char* platform_getenv(const char* name) { return getenv(name); }

void platform_console_out(const char* text) { fputs(text, stdout); }

void platform_console_print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vfprintf(stdout, format, args);
    va_end(args);
}

void platform_console_err(const char* text) { fputs(text, stderr); }

void platform_console_flush() { fflush(stdout); }
