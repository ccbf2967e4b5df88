// source.h: source input: logical lines from the main file and its nested
// include files, COMMENT blocks, conditional assembly (.IF family), INCLUDE
// and INCBIN. The line buffer, include_stack and cond_stack are in state.h.
#pragma once
#include <cstddef>

// Reads the next logical line of the current file into line_text; its
// length, or a negative value at the end of the file.
int read_source_line();
constexpr size_t FULL_PATH_SIZE = 256;  // a full path holds 255 characters at most

// Replaces the name in `name` (a buffer of `size` bytes) by its full path;
// unchanged when the path cannot be formed or is longer than 255 characters.
void make_full_path(char* name, size_t size);
// Reads past a COMMENT block; false when the file ended first.
bool skip_comment_block();
// The conditional-assembly directives; true when the line was one.
bool process_conditional();
// INCLUDE; true when the file was opened and pushed.
bool open_include_file();
// INCBIN; true when the file was read.
bool include_binary_file();
// True when the current conditional level is on.
bool conditional_level_on();
