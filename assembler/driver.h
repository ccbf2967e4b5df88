// driver.h: the assembler's entry, the two passes and the end of a run.
#pragma once

// Runs one assembly with the given arguments and returns the exit code. It
// starts from reset_assembler_state(), so it may be called many times in one
// process.
int qvasm_main(int argc, char** argv);
// The same without the reset, for the one run of a process: the records
// start in their start state there, and a reset would write all their pages
// (more than a megabyte) for nothing.
int qvasm_process_main(int argc, char** argv);

// Puts all state back to its start: the records of state.h and the state
// each module keeps to itself.
void reset_assembler_state();

// /A: prints the abort message, reads the waiting key and ends with 255.
[[noreturn]] void abort_on_keypress();

// Allocates the five working blocks (the allocation message on failure) and
// frees them again; qvasm_main does both, tests may call them directly.
bool allocate_working_blocks();
void free_working_blocks();
