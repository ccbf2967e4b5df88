// platform.h: the assembler's only contact with the host: the console,
// files (opened by name with '\' read as '/', a name from source text falling
// back to a case-insensitive match in its directory; read, written, moved in
// and closed through a handle), deleting files, full paths, the console key
// poll of /A, the local date and time, the millisecond clock and the
// environment. assembler/platform.cpp is the host's implementation; the unit
// tests and the fuzz targets link one of their own in its place.
#pragma once
#include <cstddef>
#include <cstdint>

// Local calendar time, broken down.
struct LocalTime {
    int year;   // e.g. 2024
    int month;  // 1 to 12
    int day;    // 1 to 31
    int hour;   // 0 to 23
    int minute;
    int second;
    int weekday;  // 0 Sunday to 6 Saturday
};

// The full path of `name` (which need not exist): the current directory and
// the name, '\' read as '/', "." and ".." resolved. False, with `out` holding
// the name as written (truncated to fit), when the path cannot be formed or
// does not fit into out_size bytes.
bool platform_full_path(const char* name, char* out, size_t out_size);

// True when standard input is a terminal and a key is waiting. The first call
// puts the terminal into a mode without echo and line buffering; the mode is
// restored by platform_restore_terminal and on every exit of the process.
bool platform_key_waiting();
// Reads the waiting key without echo (-1 when there is none).
int platform_read_key();
// Puts the terminal back into the mode it had before the first key poll.
void platform_restore_terminal();

// The local date and time now.
void platform_local_time(LocalTime* out);
// The local date and time in the platform's standard text form, for example
// "Thu Mar 14 09:30:00 2024\n".
void platform_time_text(char* out, size_t out_size);
// A clock in milliseconds, for elapsed times.
int64_t platform_clock_ms();

// An open file. Reads and writes go through a buffer of the platform's:
// a failed write may show only at platform_flush.
struct PlatformFile;

// Opens `name` with the stdio `mode` ("rb", "r", "w", "w+b"), '\' read as
// '/'; a directory is refused (nullptr), as no file of that name can be read
// or written.
PlatformFile* platform_open_file(const char* name, const char* mode);
// The name of the file that a name from source text stands for: `name`
// itself when it exists, else a file of its directory whose name matches
// without regard to case; `name` (with '/' for '\') when neither exists.
void platform_resolve_source_name(const char* name, char* out, size_t out_size);
// Opens for reading a file named in source text (see above); a directory
// is refused (nullptr).
PlatformFile* platform_open_source_named(const char* name);
// Reads up to `length` bytes at the position; fewer at the end of the file
// or on an error (platform_file_failed tells which).
size_t platform_read(PlatformFile* file, void* bytes, size_t length);
// Writes `length` bytes at the position; fewer on an error.
size_t platform_write(PlatformFile* file, const void* bytes, size_t length);
enum class SeekFrom { START, CURRENT, END };
// Moves the position to `offset` from `from`; false when that fails.
bool platform_seek(PlatformFile* file, long offset, SeekFrom from);
// The position in bytes from the start (-1 on error).
long platform_tell(PlatformFile* file);
// The size of an open file in bytes (-1 on error); the position is kept.
long platform_file_size(PlatformFile* file);
// True when a read or write of the file has failed.
bool platform_file_failed(PlatformFile* file);
// Hands the buffered bytes to the file; false when that or an earlier read
// or write failed.
bool platform_flush(PlatformFile* file);
// Closes the file (nullptr is let be).
void platform_close(PlatformFile* file);
// Deletes the file `name`; false when that fails.
bool platform_delete_file(const char* name);

// The value of an environment variable, or nullptr.
const char* platform_getenv(const char* name);

// The console: messages go to standard output, the banner and notes of
// internal faults to standard error, each in the order written.
void platform_console_out(const char* text);
void platform_console_print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void platform_console_err(const char* text);
// Hands standard output's buffered text to the console (at the end of a run).
void platform_console_flush();
