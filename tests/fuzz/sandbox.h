// sandbox.h: what the assembler's fuzz targets share: a scratch directory
// that every file the assembler opens or deletes must lie in, the input
// split into files, and qvasm_main run over an argument list.
//
// The clock is fixed (14 Mar 2024 10:20:30) through wrapped platform
// functions, so that every run of an input gives the same bytes.
//
// The assembler's calls of fopen and remove are wrapped (see CMakeLists.txt):
// while qvasm_main runs, a name outside the scratch directory is refused as
// if it did not exist, so that no input can make a run read a device or
// write beside the sandbox.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Makes the scratch directory (under $QV_FUZZ_DIR, else /tmp) on the first
// call, later calls empty it; qvasm_main runs in it. QVASM and LIB are unset.
// Returns its path.
const char* enter_sandbox();

// Writes `data` as the file `name` of the scratch directory.
void write_sandbox_file(const char* name, std::string_view data);

// The input cut at each "\n;;;;\n" line: the texts between the marks.
std::vector<std::string_view> split_files(const uint8_t* data, size_t size);

// qvasm_main over "qvasm" and `words`; its exit code.
int run_qvasm(const std::vector<const char*>& words);

// Runs `prepare` (which writes the input files) and qvasm_main over `words`.
// With a `listing` name (the run's listing file), aborts when a run with
// errors left a file it wrote, other than the listing, behind, or a run
// without errors left no such file. For one input in eight, chosen by the
// input's bytes, does both again and aborts when the exit code or a file of
// the scratch directory differs: what one run leaves in the process-wide
// state must not change the next.
void run_qvasm_twice(void (*prepare)(const uint8_t*, size_t), const uint8_t* data, size_t size,
                     const std::vector<const char*>& words, const char* listing);

// The file mark of split_files, for the seed writers.
constexpr std::string_view FILE_MARK = "\n;;;;\n";
