// command_line.h: the assembler's arguments (command line, the QVASM
// variable, response files) and OUTFILE, the directive that names the target.
#pragma once
#include <cstddef>

// Reads words[1] to words[count]: options, response files (@name) and the
// file names; `names_taken` is how many names are taken already (3 takes no
// more). Returns 0, or 1 when the run must stop.
int parse_command_line(int count, char** words, int names_taken);

// Where the extension of a file name begins: its first '.' after the last
// directory separator, or its end when it has none there.
size_t extension_start(const char* name);

// OUTFILE; true when the line was an OUTFILE line.
bool set_target_name();

// Puts the state of the argument reader back to its start (the run's reset calls it).
void reset_argument_state();
