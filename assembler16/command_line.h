// command_line.h: the command tail split into the source name, the target
// name and the option text; the file names completed with their
// extensions; the option word.
#pragma once
#include <cstdint>

namespace qvasm16 {

// Fills run.source_name, run.target_name and run.option_text from the tail
// (length byte, then the text up to its CR).
void split_command_tail(const uint8_t* tail);

enum class NameResult : uint8_t {
    NO_SOURCE,        // the command line names no source
    COMPLETE,         // source, target and listing names complete
    SOURCE_TOO_LONG,  // a name does not fit 127 characters with its extension
    TARGET_TOO_LONG,
    LISTING_TOO_LONG,
};
// Completes the source and target names and builds the listing name.
NameResult complete_file_names();

// The option word built from run.option_text.
uint16_t parse_options();
// The first position 0 to 30 of `text` at which `pattern`'s two characters
// stand, or -1.
int find_two_chars(const char* text, const char* pattern);

// /i{path} into run.include_path; false for a missing '{' or a path
// character below '0'.
bool read_include_path();

}  // namespace qvasm16
