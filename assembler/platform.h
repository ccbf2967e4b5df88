// platform.h: the assembler's only contact with the operating system beyond
// the standard C library: full paths, the console key poll of /A, the local
// date and time, the millisecond clock, and opening and deleting files by
// name ('\' in a name is read as '/'; a file named in source text falls back
// to a case-insensitive match in its directory).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Local calendar time, broken down.
struct LocalTime {
    int year;     // e.g. 2024
    int month;    // 1 to 12
    int day;      // 1 to 31
    int hour;     // 0 to 23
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

// Opens `name` with the stdio `mode`, '\' read as '/'; a directory is
// refused (nullptr), as no file of that name can be read or written.
FILE* platform_open_file(const char* name, const char* mode);
// The name of the file that a name from source text stands for: `name`
// itself when it exists, else a file of its directory whose name matches
// without regard to case; `name` (with '/' for '\') when neither exists.
void platform_resolve_source_name(const char* name, char* out, size_t out_size);
// Opens for reading a file named in source text (see above); a directory
// is refused (nullptr).
FILE* platform_open_source_named(const char* name);
// Deletes the file `name`; false when that fails.
bool platform_delete_file(const char* name);
// The size of an open file in bytes (-1 on error); the position is kept.
long platform_file_size(FILE* file);
// The value of an environment variable, or nullptr.
const char* platform_getenv(const char* name);
