// driver.h: the program's entry: options, loading the file, the listing, the exit code.
#pragma once

// Exit codes of the program.
constexpr int EXIT_LISTED = 0;
constexpr int EXIT_STOPPED = 1;       // help, version, or no file named
constexpr int EXIT_CANNOT_LOAD = -1;  // the file cannot be opened, read or held

int disassembler_main(int argc, char** argv);
