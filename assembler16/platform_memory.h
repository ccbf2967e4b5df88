// platform_memory.h: control of the in-memory DOS layer (platform_memory.cpp)
// for unit tests: files held in memory, a fixed date and time, the console
// captured, the exit caught, and floppy images in memory.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform.h"

namespace qvasm16 {

struct MemoryPlatform {
    std::map<std::string, std::vector<uint8_t>> files;  // name (after translation) -> bytes
    std::vector<std::string> directories;              // names that are directories
    std::string standard_output;                       // int 21h function 02h
    std::string standard_error;                        // int 29h
    DosDate date{2024, 3, 14, 4};
    DosTime time{10, 20, 30, 0};
    DosVersion version{7, 10};
    bool long_names = true;
    uint8_t shift_result = 2;
    uint16_t free_paragraphs = DOS_MEMORY_PARAGRAPHS;  // memory the blocks may take
    std::vector<uint8_t> drives[2];                    // floppy images of A and B (empty: no drive)
    int drive_write_failures = 0;                      // sector writes that fail before one succeeds
    std::string failing_write_file;                    // writes to this file stop after...
    size_t failing_write_limit = 0;                    // ...this many bytes in all
    // The calls of open, create, read, write, seek, allocate and resize are
    // counted; the one whose count is failing_call fails (0: none does).
    uint32_t calls = 0;
    uint32_t failing_call = 0;
    const char* failed_call = "";  // the name of the function that failed so
};

// The layer's state; reset_memory_platform() gives a fresh one.
MemoryPlatform& memory_platform();
void reset_memory_platform();

// The command tail from its text (" prog.asm /x": a leading blank as DOS
// writes it); false when it exceeds 127 characters.
bool memory_set_command_tail(const std::string& text);
// The environment block from NAME=value entries.
void memory_set_environment(const std::vector<std::string>& entries);

// Runs `program` (which ends through dos_terminate) and returns its exit code.
int memory_run(void (*program)());

// What the program still holds: open handles and allocated paragraphs (a
// run that ended normally holds none).
int memory_open_handles();
uint32_t memory_paragraphs_in_use();

}  // namespace qvasm16
