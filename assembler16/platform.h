// platform.h: the DOS and BIOS services qvasm16 calls, as a small layer of
// its own: the program segment prefix (command tail and environment block),
// console output through int 29h and int 21h function 02h, the version,
// long-file-name and processor checks, files with handles, memory blocks in
// paragraphs, the date and time, the exit, and the BIOS disk reset and
// sector write of int 13h.
//
// Two implementations: platform_host.cpp (the program: the host's files,
// console, clock and environment) and platform_memory.cpp (unit tests: files
// in memory, a fixed clock, a console captured into two strings). CMake
// chooses one at link time. Nothing else in assembler16 touches the host.
#pragma once
#include <cstdint>

namespace qvasm16 {

// ---- program segment prefix ----

constexpr int COMMAND_TAIL_SIZE = 128;  // PSP offset 80h: the length byte and 127 characters
constexpr int COMMAND_TAIL_MAX = 127;   // characters of the tail, its CR included

// The command tail at PSP offset 80h: byte 0 the length (without the CR),
// then the text, which begins with a blank and ends with CR (0Dh).
const uint8_t* dos_command_tail();
// The environment block (the segment at PSP offset 2Ch): NUL-terminated
// NAME=value entries, ended by an empty entry.
const char* dos_environment_block();

// ---- console ----

// int 29h, fast console output: standard error.
void dos_fast_output(char c);
// int 21h function 02h, display output: standard output, bytes unchanged.
void dos_display_char(char c);

// ---- version and processor ----

struct DosVersion {
    uint8_t major;
    uint8_t minor;
};
// int 21h function 30h.
DosVersion dos_get_version();
// int 21h function 71A0h (get volume information): true when the
// long-file-name services answer.
bool dos_long_names_available();
// The start-up processor test: the result of shifting an 8-bit 1 left by a
// count of 33 (0 on an 8086 or 8088, 2 on an 80186 or later).
uint8_t cpu_shift_test();

// ---- files ----

enum class DosOpenMode : uint8_t {
    READ = 0,        // access mode 0: read
    WRITE = 1,       // access mode 1: write
    READ_WRITE = 2,  // access mode 2: read and write
};

// How a name is looked for when it is opened for reading.
enum class DosNameLookup : uint8_t {
    EXACT,       // the name as given (the source named on the command line, every written file)
    FOLD_CASE,   // also a case-insensitive match in its directory (INCLUDE names, QVASMC.LIB)
};

enum class DosSeekFrom : uint8_t { START = 0, CURRENT = 1, END = 2 };

// Every name goes through the same translation: '\' is read as '/' and a
// drive prefix is dropped ("C:\X" is "/X", "C:X" is "X").

// int 21h function 3Dh (or 716Ch, open an existing file): false when the
// file does not exist or is a directory.
bool dos_open(const char* name, DosOpenMode mode, DosNameLookup lookup, uint16_t* handle);
// int 21h function 3Ch (or 716Ch, create or truncate): never folds case.
bool dos_create(const char* name, uint16_t* handle);
// int 21h function 3Fh: reads up to `count` bytes; `done` is how many were read.
bool dos_read(uint16_t handle, void* buffer, uint16_t count, uint16_t* done);
// int 21h function 40h: writes `count` bytes; `done` is how many were written.
bool dos_write(uint16_t handle, const void* buffer, uint16_t count, uint16_t* done);
// int 21h function 42h: moves the file position; `position` is the new one.
bool dos_seek(uint16_t handle, int32_t offset, DosSeekFrom from, uint32_t* position);
// int 21h function 3Eh.
bool dos_close(uint16_t handle);
// int 21h function 41h.
bool dos_delete(const char* name);
// True when the two names stand for the same file: their full paths after
// the translation are equal (case-sensitive), or both exist and are one file.
bool dos_same_file(const char* a, const char* b);

// ---- memory ----

constexpr uint16_t DOS_MEMORY_PARAGRAPHS = 0x9000;  // free conventional memory after the program

// int 21h function 48h: a block of `paragraphs` x 16 bytes, zero-filled;
// false when the free memory does not hold it.
bool dos_allocate(uint16_t paragraphs, uint16_t* segment);
// int 21h function 49h: false for a segment that is no allocated block.
bool dos_free(uint16_t segment);
// int 21h function 4Ah: resizes an allocated block (its contents kept as far
// as they fit); false when the block cannot grow to that size.
bool dos_resize(uint16_t segment, uint16_t paragraphs);
// The bytes of an allocated block (nullptr for a segment that is none).
uint8_t* dos_block(uint16_t segment);

// ---- date and time (local time) ----

struct DosDate {
    uint16_t year;    // 1980 to 2099
    uint8_t month;    // 1 to 12
    uint8_t day;      // 1 to 31
    uint8_t weekday;  // 0 Sunday to 6 Saturday
};
struct DosTime {
    uint8_t hour;  // 0 to 23
    uint8_t minute;
    uint8_t second;
    uint8_t hundredths;
};
// int 21h function 2Ah.
DosDate dos_get_date();
// int 21h function 2Ch.
DosTime dos_get_time();

// ---- exit ----

// int 21h function 4Ch: ends the program with `code` (output is flushed).
[[noreturn]] void dos_terminate(uint8_t code);

// ---- BIOS disk (int 13h) ----

constexpr int SECTOR_SIZE = 512;

// Function 00h: resets the disk system for `drive` (0 = A, 1 = B); false
// when the drive is not there.
bool bios_disk_reset(uint8_t drive);
// Function 03h: writes one 512-byte sector at cylinder, head and sector
// (1-based) of `drive`; false when the write fails.
bool bios_write_sector(uint8_t drive, uint8_t cylinder, uint8_t head, uint8_t sector,
                       const uint8_t* buffer);

}  // namespace qvasm16
