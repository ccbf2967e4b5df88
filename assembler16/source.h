// source.h: the source input: the main source read into its 64 KB window
// in blocks, include files read whole, the line rules, the include stack,
// COMMENT blocks and the environment search used for include files and the
// library file.
#pragma once
#include <cstdint>

namespace qvasm16 {

// Fills the main source's window from the source file's current position.
void load_source();
// The next line of the current file into line_buffer; false at its end.
bool read_source_line();
// True when the line was an INCLUDE line and has been dealt with.
bool process_include();
// Back to the includer at the end of an include file.
void pop_include();
// Skips a COMMENT block; false when the file ended before its delimiter.
bool skip_comment_block();
// search_name in each directory of the environment variable `variable`
// ("INCLUDE=", "LIB="); true with the handle of the first that opens.
bool open_on_env_path(const char* variable, const char* search_name, uint16_t* handle);
// The value of the first environment entry that begins with `variable`
// (its '=' included), compared exactly; nullptr when there is none.
const char* find_environment_entry(const char* variable);
// Releases a DOS memory block (an error at line 0 when DOS refuses).
void free_segment(uint16_t segment);

}  // namespace qvasm16
