// splitter.h: the line splitter (label, mnemonic and two operand fields,
// with the size and distance keywords folded into the mnemonic), the token
// reader the directives use for longer operand lists, and the string
// routines.
#pragma once
#include <cstdint>

namespace qvasm16 {

// Splits pass.line_buffer into fields (upper-casing its code part).
void split_line();
// The next token from fields.token_cursor into operands.token_buffer; false
// (found_flag 0) when the line has no further token.
bool next_token();
// A token beginning "@LABEL" becomes the name the next "@LABEL" receives.
void expand_anonymous_label();
// The keyword step of split_line for one size keyword.
bool fold_size_keyword();
// Upper-cases the code part of line_buffer (quoted runs keep their case).
void uppercase_code();

// Equal length and characters, a to z matched with their capitals (sets found_flag).
bool equal_nocase(const char* a, const char* b);
char to_upper(char c);
// Copies without the NUL; returns where the NUL would stand.
char* append_string(const char* source, char* destination);
// Copies with the NUL; returns the position after it.
char* copy_string(const char* source, char* destination);
// Removes every blank from a NUL-terminated string.
void squeeze_blanks(char* text);
// Whether `text` begins with `prefix` (case-sensitive).
bool begins_with(const char* text, const char* prefix);
// Copies `text` into a field of FIELD_SIZE bytes, cut to fit.
void set_field(char* field, const char* text);

}  // namespace qvasm16
