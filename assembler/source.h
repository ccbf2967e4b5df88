// source.h: source input: logical lines from the main file and its nested
// include files, COMMENT blocks, conditional assembly (.IF family), INCLUDE
// and INCBIN. The line buffer, include_stack and cond_stack are in state.h.
#pragma once
#include <cstddef>

// A source or include file read into memory once and kept for both passes,
// under the name it was opened by.
struct SourceText {
    char* name;            // the name given to the open (malloc'ed)
    bool named_in_source;  // opened as a name from source text (an include)
    char* bytes;           // the whole file (malloc'ed)
    size_t size;           // bytes of the file
    SourceText* next;      // the file held before it
};

// The file `name` read into memory: held from its first open to the end of
// the run, so that both passes read it from there. The main source is opened
// by its name, a file named in source text as such (see platform.h). Null
// when the file cannot be opened or held.
const SourceText* hold_source_file(const char* name, bool named_in_source);
// Frees every held file; the entries of include_stack read none.
void release_source_texts();
// The state reset of the source reader: release_source_texts.
void reset_source_state();
// Makes entry `depth` of include_stack read `text` from its start.
void start_source_text(int depth, const SourceText* text);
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
