// messages.h: the assembler's message catalogue: the text of every numbered
// error and diagnostic (error_texts) and every other text the assembler
// prints: banner, help, version, the driver's and the command line's
// messages, the summary and the listing's fixed lines.
#pragma once

#include <cstdint>

constexpr int ERROR_TEXT_COUNT = 154;  // numbers 00h to 99h
constexpr int ERROR_TEXT_SIZE = 256;

// The text printed after the number of each error_number, 00h to 99h.
extern const char error_texts[ERROR_TEXT_COUNT][ERROR_TEXT_SIZE];

// The numbered errors and diagnostics the spine reports (low byte of an ErrorCode).
enum ErrorNumber : uint8_t {
    ERR_DRIVE_IO = 0x01,
    ERR_TARGET_FILE = 0x02,
    ERR_SCRIPT_NOT_FOUND = 0x04,
    ERR_READING_SOURCE = 0x05,
    ERR_TARGET_IS_SOURCE = 0x06,
    ERR_TARGET_NAMED = 0x09,
    ERR_INCLUDE_NOT_FOUND = 0x0C,
    ERR_SYMBOL_POOL_FULL = 0x10,
    ERR_ILLEGAL_ALIGNMENT = 0x15,
    ERR_ILLEGAL_SIZE = 0x17,
    ERR_NO_END = 0x18,
    ERR_SEGMENT_LIMIT = 0x1A,
    ERR_BLOCK_NESTING = 0x1B,
    ERR_REDEFINITION = 0x1E,
    ERR_PHASE = 0x20,
    ERR_SYNTAX = 0x22,
    ERR_TYPE_ILLEGAL = 0x23,
    ERR_IF_TOO_DEEP = 0x24,
    ERR_OPERAND_EXPECTED = 0x2E,
    ERR_CONSTANT_EXPECTED = 0x38,
    ERR_JUMP_OUT_OF_RANGE = 0x43,
    ERR_USER_ERROR = 0x48,
    DIAG_DUP_COUNT_ZERO = 0x51,
    ERR_NOT_IN_SEGMENT = 0x52,
    ERR_OBJ_ONLY = 0x54,
    ERR_DUP_VALUE = 0x55,
    ERR_START_NOT_AT_ORIGIN = 0x5A,
    ERR_UNINIT_DUP = 0x5C,
    ERR_LINE_TOO_LONG = 0x61,
    ERR_FORWARD_ONLY = 0x62,
    ERR_BACKWARD_NO_LABEL = 0x63,
    ERR_FORWARD_NO_LABEL = 0x64,
    ERR_MISSING_OPERAND = 0x65,
    ERR_ANON_LABEL_UNREACHABLE = 0x66,
    ERR_OPEN_PROC = 0x6A,
    ERR_TOO_MANY_EXTERNALS = 0x6E,
    ERR_EXTERNAL_TOO_LONG = 0x6F,
    ERR_LOADALL_LEVEL = 0x70,
    ERR_TOO_MANY_SYMBOLS = 0x73,
    DIAG_SPECIFY_SIZE = 0x74,
    DIAG_USE_SHORT_JUMP = 0x76,
    ERR_DATA_TOO_LONG = 0x78,
    ERR_STACK_SIZE = 0x79,
    ERR_NOT_IN_COM = 0x7A,
    ERR_NEED_MODEL = 0x7C,
    DIAG_POPADBUG_NO_OPERAND = 0x88,
    ERR_RET_AFTER_START = 0x8B,
    ERR_UNKNOWN_MODEL = 0x8E,
    ERR_IRET_OPERAND = 0x8F,
    ERR_TOO_MANY_TOKENS = 0x90,
    ERR_COMMENT_AT_EOF = 0x92,
    ERR_LOCAL_ANON_UNKNOWN = 0x95,
};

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
