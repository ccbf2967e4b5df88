// harness16.h: what qvasm16's fuzz targets share: one whole run of the
// assembler on the in-memory DOS layer, the checks every run must pass, and
// the second run of one input in eight.
//
// Every run starts from a fresh in-memory platform (files, environment,
// command tail, drives); the assembler's own state is reset by the program
// itself (run_assembler assigns every record its start value), so state that
// one run leaves behind and the reset misses shows up as a difference
// between two runs of the same input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using FileMap = std::map<std::string, std::vector<uint8_t>>;

// What one run is given.
struct Setting16 {
    std::string tail;                       // the command tail, as DOS writes it: " main.asm /x"
    std::vector<std::string> environment;   // NAME=value entries
    FileMap files;                          // the files there before the run
    std::vector<std::string> directories;   // names that are directories
    bool drive_a = false;                   // a floppy image in drive A (for /wa)
    std::string failing_write_file;         // writes to this file stop after...
    size_t failing_write_limit = 0;         // ...this many bytes (a full disk)
    uint32_t failing_call = 0;              // the DOS call that fails (see MemoryPlatform), 0 none
};

// What one run leaves.
struct Outcome16 {
    int exit_code = 0;
    FileMap files;
    std::string standard_output;
    std::string standard_error;
    std::vector<uint8_t> drive_a;
    std::string target_name;   // the names the run completed (translated like the DOS layer)
    std::string list_name;
    uint16_t error_count = 0;
    uint16_t image_length = 0;  // bytes the run put into its image
    uint16_t option_flags = 0;  // the parsed option word
    bool listing_on_at_end = false;  // the working option word still asked for the listing
    uint32_t dos_calls = 0;     // the DOS calls that might have failed
    std::string failed_call;    // the DOS function that was made to fail
    int open_handles = 0;       // what the run still held at its end
    uint32_t paragraphs_in_use = 0;
};

// A floppy image's size in the runs with a drive A: the boot sector and a
// little more, filled with F6h.
constexpr size_t DRIVE_IMAGE_SIZE = 2048;

// One run: a fresh platform set up from `setting`, then run_assembler.
Outcome16 run_qvasm16(const Setting16& setting);

// Runs `setting`, checks the outcome, and for one input in eight (chosen by
// the bytes of `data`) runs it again and compares: exit code, files,
// console and drive must be the same. For another one in eight, one of the
// run's DOS calls (chosen by the bytes too) fails in a third run: its outcome
// must pass the same checks, and if it still ends with exit code 0 its
// target must be the one the run without the failure wrote.
void run_and_check(const Setting16& setting, const uint8_t* data, size_t size);

// The input cut at each "\n;;;;\n" line: the texts between the marks.
std::vector<std::string_view> split_files(const uint8_t* data, size_t size);
constexpr std::string_view FILE_MARK = "\n;;;;\n";

// Bytes of a text, for FileMap.
std::vector<uint8_t> bytes_of(std::string_view text);
