// errors.h: the reporter of numbered errors and diagnostics, the reports
// of a failed read or write, the listing file's writes (an error of pass 2 is
// listed, and a failed listing write is itself reported) and the end of a
// run from inside it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvasm16 {

// ---- exit codes (besides the number of the last error) ----
constexpr uint8_t EXIT_OK = 0;
constexpr uint8_t EXIT_NO_SOURCE_FILE = 2;
constexpr uint8_t EXIT_INCLUDE_PATH = 3;
constexpr uint8_t EXIT_TARGET_IS_SOURCE = 6;
constexpr uint8_t EXIT_NOT_CREATED = 7;
constexpr uint8_t EXIT_NO_MEMORY = 8;
constexpr uint8_t EXIT_NO_SOURCE_NAMED = 0x0B;
constexpr uint8_t EXIT_OLD_SYSTEM = 0x0E;

// Counts and prints one error or diagnostic (diagnostic_next set just
// before the call makes it a diagnostic). With print_once it is counted in
// every pass but printed only in pass 1.
void report_error(uint8_t number, bool print_once = false);

// The same for a diagnostic: sets diagnostic_next and reports.
void report_diagnostic(uint8_t number, bool print_once = false);

// Adds 1 to run.error_count, which stops at FFFFh.
void count_error();

// Counts a failed write of the target or the listing as an error, with a
// message that names the file.
void report_write_failure(const char* file_name);

// Counts a failed read or seek of the source or of an include file as an
// error, with a message that names the file: the text read so far is all the
// run gets, so its output is not to be taken as complete.
void report_read_failure(const char* file_name);

// Writes `count` bytes to the listing while it is on (OPT_LISTING).
void write_listing(const char* text, size_t count);
void write_listing_text(const char* text);

// Writes to the listing whether or not it is on (its header, its end and
// the symbol dump). After a failed write nothing more is written.
void write_listing_always(const char* text, size_t count);

// A run that ends before its summary deletes the listing it created: a
// listing without its end is not left behind.
void drop_open_listing();

// Ends the run at once with `code` (the image-full and SMALL-model exits):
// a target file and a listing this run created are closed and deleted.
[[noreturn]] void terminate_run(uint8_t code);

}  // namespace qvasm16
