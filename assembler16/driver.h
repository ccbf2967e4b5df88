// driver.h: qvasm16's entry: start-up checks, the command line, the files,
// the two passes with the order in which each line is offered to the other
// modules, the output, the summary and the exit code.
#pragma once
#include <cstdint>

namespace qvasm16 {

// The program: reads the command tail and the environment through the DOS
// layer and ends through dos_terminate with the exit code.
[[noreturn]] void run_assembler();

// Ends the run at once with `code` (the image-full and SMALL-model exits):
// a target file and a listing this run created are closed and deleted.
[[noreturn]] void terminate_run(uint8_t code);

// Counts a failed write of the target or the listing as an error, with a
// message that names the file.
void report_write_failure(const char* file_name);

// Counts a failed read or seek of the source or of an include file as an
// error, with a message that names the file: the text read so far is all the
// run gets, so its output is not to be taken as complete.
void report_read_failure(const char* file_name);

}  // namespace qvasm16
