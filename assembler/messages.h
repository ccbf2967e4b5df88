// messages.h: the assembler's message catalogue: the numbered errors and
// diagnostics (message_list.h: number, name and text of each) and every
// other text the assembler prints: banner, help, version, the driver's and the command line's
// messages, the summary and the listing's fixed lines.
#pragma once

#include <cstdint>

// The numbered messages, by their names (message_list.h).
enum ErrorNumber : uint8_t {
#define QV_MESSAGE(number, name, text) ERR_##name = number,
#include "message_list.h"
#undef QV_MESSAGE
};

constexpr int ERROR_TEXT_COUNT = ERR_INTERNAL_ERROR + 1;  // numbers 00h to 99h, one row each
constexpr int ERROR_TEXT_SIZE = 256;

// The text printed after the number of each message, 00h to 99h.
extern const char error_texts[ERROR_TEXT_COUNT][ERROR_TEXT_SIZE];

// ---- banner, help and version (the 32-bit builds carry their own mark) ----
extern const char* const banner_text;
extern const char* const help_text;
extern const char* const version_text;

// ---- the driver ----
extern const char* const msg_alloc_fixup;
extern const char* const msg_alloc_code;
extern const char* const msg_alloc_symbols;
extern const char* const msg_alloc_names;
extern const char* const msg_alloc_structs;
extern const char* const msg_open_source;
extern const char* const msg_create_list;
extern const char* const msg_create_target;
extern const char* const msg_user_abort;
extern const char* const msg_internal_error;
extern const char* const msg_internal_error_tail;
extern const char* const error_line_format;
extern const char* const list_error_line_format;
extern const char* const summary_symbols_format;
extern const char* const list_summary_symbols_format;
extern const char* const summary_errors_format;
extern const char* const summary_diagnostics_format;
extern const char* const summary_diag_seen;
extern const char* const summary_lines_format;
extern const char* const elapsed_time_format;
extern const char* const month_names[12];

// ---- the command line and OUTFILE ----
extern const char* const msg_environment_used;
extern const char* const msg_bad_include_path;
extern const char* const msg_bad_library_path;
extern const char* const msg_source_is_target;
extern const char* const msg_source_is_list;
extern const char* const msg_target_is_list;

// ---- source input ----
extern const char* const msg_already_included;

// ---- library routines ----
extern const char* const msg_library_open_format;
extern const char* const msg_library_open_default;

// ---- symbols ----
extern const char* const phase_error_tail_format;

// ---- tokenizer and optimizer ----
extern const char* const generated_label_format;
extern const char* const anon_label_format;
extern const char* const optimizer_note;

// ---- directives, layout and data ----
extern const char* const user_message_format;   // %OUT
extern const char* const user_error_format;     // %ERROR: name, line, number, text
extern const char* const user_message_missing;  // %OUT/%ERROR without a text
extern const char* const print_pass_format;     // %PRINT: the pass
extern const char* const print_value_format;    // %PRINT: an immediate, hex and decimal
extern const char* const print_text_format;     // %PRINT: any other operand
extern const char* const checksum_note_format;  // .CHECKSUM in the listing

// ---- listing ----
extern const char* const list_page_rule_format;
extern const char* const list_page_title;
extern const char* const list_page_file_format;
extern const char* const list_column_titles;
extern const char* const list_symbol_dump_head[4];
extern const char* const list_struct_dump_head[3];
extern const char* const list_equate_format;
extern const char* const list_symbol_format;
extern const char* const list_struct_format;
extern const char* const list_member_head;
extern const char* const list_member_format;
extern const char* const list_long_line_gap;

// ---- the kinds of a numbered message in its error line ----
extern const char* const kind_error;
extern const char* const kind_diagnostic;
