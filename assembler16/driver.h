// driver.h: qvasm16's entry: start-up checks, the command line, the files,
// the two passes with the order in which each line is offered to the other
// modules, the output, the summary and the exit code.
#pragma once

namespace qvasm16 {

// The program: reads the command tail and the environment through the DOS
// layer and ends through dos_terminate with the exit code.
[[noreturn]] void run_assembler();

}  // namespace qvasm16
