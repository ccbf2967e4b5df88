// errors.h: the one reporter of numbered errors and diagnostics, and the
// end of a run (end_run) that a full table or the user abort calls for.
//
// An ErrorCode is 16 bits: the error number in bits 0-7, the pass selector in
// bits 8-14 (PASS_SEL_FINAL: final pass only, PASS_SEL_FIRST: pass 1 only, any
// other value: every pass) and ERROR_DIAGNOSTIC in bit 15. So 7F22h is error 22h
// in the final pass only, FF18h diagnostic 18h in the final pass only.
#pragma once
#include <cstdint>

using ErrorCode = uint16_t;

constexpr ErrorCode PASS_SEL_FINAL = 0x7F00;
constexpr ErrorCode PASS_SEL_FIRST = 0x3F00;
constexpr ErrorCode ERROR_DIAGNOSTIC = 0x8000;

// Prints and counts one error or diagnostic under the rules of the selector,
// the conditional level and the options /d and /z.
void report_error(ErrorCode code);

// An internal invariant broke: reports error 99h with the explanation.
void fail_internal(const char* why);

// Reports a failed write of the target or the listing file (error 01h), once
// per run.
void report_write_error();

constexpr int MAX_EXIT_STATUS = 254;  // error counts above this exit with 254
constexpr int EXIT_USER_ABORT = 255;

// Runs `run` with the arguments and returns its exit code, or the code that
// end_run was given inside it.
int run_until_end(int (*run)(int argc, char** argv), int argc, char** argv);

// Ends the run at once with `exit_code` (above 254 read as 254, but for the
// user abort's 255): run_until_end returns it. Open files are left to the
// caller of run_until_end. Used for a full name pool and the user abort.
[[noreturn]] void end_run(int exit_code);
