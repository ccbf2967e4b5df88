// platform_host.h: the host side of the DOS layer that main() and the
// layer's own tests use: the program segment prefix built from the
// arguments and the environment, and the translation of DOS names.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform.h"

namespace qvasm16 {

// The command tail as DOS builds it: a leading blank, the words joined by
// single blanks, CR; the length byte first. False when it would exceed 127
// characters (the tail is then left as it was).
bool build_command_tail(int argc, char** argv, uint8_t tail[COMMAND_TAIL_SIZE]);
// The environment block: each NAME=value entry with its NUL, then an empty entry.
void build_environment_block(char** env, std::vector<char>* block);
// Builds both for the program; false when the command tail does not fit.
bool dos_start_program(int argc, char** argv);

// A DOS name as a host name: '\' read as '/', a drive prefix dropped.
void translate_dos_name(const char* name, char* out, size_t out_size);
// The full path of a name after the translation, "." and ".." resolved.
std::string dos_full_path(const char* name);

}  // namespace qvasm16
