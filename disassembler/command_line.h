// command_line.h: reading the options from the command line and the QVDISASM variable.
#pragma once

// Reads the `count` arguments argv[1..count], then the words of QVDISASM
// (echoed first). Sets the option state of state.h. Returns 0 to go on, 1 to
// stop with exit code 1 (help or version printed, or no file named).
int read_disassembler_options(int count, char** argv);
