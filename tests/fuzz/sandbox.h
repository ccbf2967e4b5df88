// sandbox.h: what the assembler's fuzz targets share: the files of a run,
// the input split into files, and qvasm_main run over an argument list.
//
// The fuzz build links the in-memory platform (tests/platform/memory_platform.cpp) in place
// of the host's: every file the assembler opens or deletes lies in its map,
// so that no input can make a run read a device or write beside its files,
// and the clock is fixed, so that every run of an input gives the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Empties the file system and the console; qvasm_main runs in its working
// directory, with no variable set in the environment. Returns the
// directory's path.
const char* enter_sandbox();

// Puts `data` as the file `name` of the working directory.
void write_sandbox_file(const char* name, std::string_view data);

// The input cut at each "\n;;;;\n" line: the texts between the marks.
std::vector<std::string_view> split_files(const uint8_t* data, size_t size);

// qvasm_main over "qvasm" and `words`; its exit code.
int run_qvasm(const std::vector<const char*>& words);

// Runs `prepare` (which writes the input files) and qvasm_main over `words`.
// With a `listing` name (the run's listing file), aborts when a run with
// errors left a file it wrote, other than the listing, behind, or a run
// without errors left no such file. For one input in eight, chosen by the
// input's bytes, does both again and aborts when the exit code or a file
// differs: what one run leaves in the process-wide state must not change the
// next.
void run_qvasm_twice(void (*prepare)(const uint8_t*, size_t), const uint8_t* data, size_t size,
                     const std::vector<const char*>& words, const char* listing);

// The file mark of split_files, for the seed writers.
constexpr std::string_view FILE_MARK = "\n;;;;\n";
