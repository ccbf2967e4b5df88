// source.cpp: source input (see source.h). Lines are read byte by byte with
// their quote and comment state, so that a '\' outside quotes and comments
// continues a line; each file's line count feeds the error lines, the
// listing and the cross references.
//
// Entry points: read_source_line, make_full_path, skip_comment_block,
// process_conditional, open_include_file, include_binary_file.
#include "source.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "code_buffer.h"
#include "errors.h"
#include "listing.h"
#include "messages.h"
#include "omf.h"
#include "operands.h"
#include "platform.h"
#include "state.h"
#include "symbols.h"

namespace {

constexpr int INCBIN_PIECE = 1024;   // bytes copied per read
constexpr size_t SEARCH_NAME_SIZE = 512;

SourceFileEntry& current_file() { return run_state.include_stack[pass_state.include_depth]; }

void count_line() {
    ++current_file().line;
    set_line_symbols(current_file().line);
}

// Takes the quotes off a name 'LIKE.THIS' (single quotes, more than 2 characters).
void unquote_single(const char* field, char* out, size_t size) {
    size_t n = strlen(field);
    if (n > 2 && field[0] == '\'' && field[n - 1] == '\'')
        snprintf(out, size, "%.*s", (int)(n - 2), field + 1);
    else
        snprintf(out, size, "%s", field);
}

// Opens the level of .IF and its relatives. It starts with the state of the
// enclosing level, which governs the reports made while its operands are
// evaluated and stays when they are no constant.
void open_level() {
    ++pass_state.cond_depth;
    pass_state.cond_stack[pass_state.cond_depth] = pass_state.cond_stack[pass_state.cond_depth - 1] != 0;
}

// The level is on when its condition holds and the enclosing level is on.
void set_level(bool holds) { pass_state.cond_stack[pass_state.cond_depth] = holds && pass_state.cond_stack[pass_state.cond_depth - 1] != 0; }

// Evaluates the constant operand of field `f`; false (38h reported) when it is none.
bool constant_operand(int f, int64_t* value) {
    bool ok = evaluate_operand(run_state.token_fields[f], f, false);
    if (!ok || (run_state.expr_type & CLASS_IMM) == 0) {
        report_error(PASS_SEL_FINAL | ERR_CONSTANT_EXPECTED);
        return false;
    }
    *value = run_state.expr_value;
    return true;
}

}  // namespace

bool conditional_level_on() { return pass_state.cond_stack[pass_state.cond_depth] != 0; }

int read_source_line() {
    for (;;) {
        FILE* f = current_file().file;
        int len = 0;
        int quote = 0;
        bool comment = false;
        bool at_eof = false;
        while (len < MAX_LINE_LENGTH) {
            int c = f ? getc(f) : EOF;
            if (c == EOF) {
                at_eof = true;
                break;
            }
            if (!quote && !comment && (c == '\'' || c == '"')) {
                quote = c;
            } else if (quote && c == quote) {
                quote = 0;
            } else if (!quote && c == ';') {
                comment = true;
            } else if (c == '\\' && !quote && !comment) {
                // Continue on the next physical line: drop the rest of this one
                // and the blanks that begin the next.
                while ((c = getc(f)) != EOF && c != '\n') {}
                count_line();
                if (c == EOF) continue;
                while ((c = getc(f)) == ' ') {}
                if (c == EOF) continue;
                ungetc(c, f);
                continue;
            }
            if (c == '\r') continue;
            if (c == '\n') break;
            run_state.line_text[len++] = (c == '\0' || c == '\t') ? ' ' : (char)c;
        }
        if (at_eof && len == 0) {
            run_state.line_text[0] = '\0';
            return -1;
        }
        run_state.line_text[len] = '\0';
        count_line();
        if (len > 0) {
            run_state.disp_type = CLASS_NONE;
            return len;
        }
        if (run_state.current_pass == PASS_FINAL && run_options.listing_requested) list_empty_line();
    }
}

void make_full_path(char* name, size_t size) {
    char full[FULL_PATH_SIZE];
    if (!platform_full_path(name, full, sizeof full)) return;
    snprintf(name, size, "%s", full);
}

bool skip_comment_block() {
    char delimiter = strcmp(run_state.token_fields[0], "COMMENT") == 0 ? run_state.token_fields[1][0] : run_state.token_fields[2][0];
    while (read_source_line() >= 0)
        if (delimiter != '\0' && strchr(run_state.line_text, delimiter)) return true;
    report_error(ERR_COMMENT_AT_EOF);
    return false;
}

bool process_conditional() {
    const char* d = run_state.token_fields[1];
    if (d[0] != '.') return false;
    if (strcmp(d, ".ELSE") == 0 || strcmp(d, ".ENDIF") == 0) {
        bool is_else = d[2] == 'L';
        if (pass_state.cond_overflow > 0) {
            if (!is_else) --pass_state.cond_overflow;
            return true;
        }
        if (pass_state.cond_depth == 0) {
            report_error(PASS_SEL_FINAL | ERR_BLOCK_NESTING);
            return true;
        }
        if (is_else) {
            if (pass_state.cond_stack[pass_state.cond_depth - 1] != 0)
                pass_state.cond_stack[pass_state.cond_depth] = (int32_t)((uint32_t)pass_state.cond_stack[pass_state.cond_depth] - 1u);
        } else {
            --pass_state.cond_depth;
        }
        return true;
    }
    enum { IF, IFE, IFNE, IFA, IFB, IFEA, IFEB, IFDEF, IFNDEF, NONE } kind = NONE;
    static const char* const names[] = {".IF", ".IFE", ".IFNE", ".IFA", ".IFB",
                                        ".IFEA", ".IFEB", ".IFDEF", ".IFNDEF"};
    for (int i = 0; i < NONE; ++i)
        if (strcmp(d, names[i]) == 0) kind = (decltype(kind))i;
    if (kind == NONE) return false;
    if (pass_state.cond_depth == MAX_COND_DEPTH) {
        report_error(PASS_SEL_FINAL | ERR_IF_TOO_DEEP);
        ++pass_state.cond_overflow;
        return true;
    }
    open_level();
    if (kind == IFDEF || kind == IFNDEF) {
        int slot = lookup_symbol_slot(run_state.token_fields[2]);
        bool is_equate = slot >= 0 && (symbol_state.symbol_table[slot].attr & ATTR_EQU);
        set_level(kind == IFDEF ? is_equate : !is_equate);
        return true;
    }
    int64_t a = 0, b = 0;
    if (!constant_operand(2, &a)) return false;
    if (kind != IF && !constant_operand(3, &b)) return false;
    int32_t a32 = (int32_t)a, b32 = (int32_t)b;
    bool holds = false;
    switch (kind) {
        case IF: holds = a != 0; break;
        case IFE: holds = a == b; break;
        case IFNE: holds = a != b; break;
        case IFA: holds = a32 > b32; break;
        case IFB: holds = a32 < b32; break;
        case IFEA: holds = a32 >= b32; break;
        case IFEB: holds = a32 <= b32; break;
        default: break;
    }
    set_level(holds);
    return true;
}

bool open_include_file() {
    if (strcmp(run_state.token_fields[0], "INCLUDE") != 0) return false;
    if (pass_state.include_depth >= MAX_INCLUDE_DEPTH) {
        report_error(PASS_SEL_FINAL | ERR_DRIVE_IO);
        return false;
    }
    char name[TOKEN_FIELD_SIZE];
    unquote_single(run_state.token_fields[1], name, sizeof name);
    char formed_path[FULL_PATH_SIZE];
    char full[FULL_PATH_SIZE];
    bool formed = platform_full_path(name, formed_path, sizeof formed_path);
    // The file the name stands for (a case-insensitive match when the
    // upper-cased name does not exist), so that the main source or an open
    // include named in another case is still recognised.
    platform_resolve_source_name(formed_path, full, sizeof full);
    for (int i = 0; formed && i <= pass_state.include_depth; ++i) {
        if (strcmp(run_state.include_stack[i].name, full) == 0) {
            fputs(msg_already_included, stdout);
            return false;
        }
    }
    FILE* f = formed ? platform_open_source_named(full) : nullptr;
    char search[SEARCH_NAME_SIZE];
    const char* env = platform_getenv("INCLUDE");
    if (!f && env && (size_t)snprintf(search, sizeof search, "%s\\%s", env, name) < sizeof search)
        f = platform_open_source_named(search);
    if (!f && run_options.include_path_given &&
        (size_t)snprintf(search, sizeof search, "%s\\%s", run_options.include_path, name) < sizeof search)
        f = platform_open_source_named(search);
    if (!f) {
        report_error(PASS_SEL_FINAL | ERR_INCLUDE_NOT_FOUND);
        return false;
    }
    ++pass_state.include_depth;
    SourceFileEntry& e = current_file();
    e.file = f;
    e.line = 0;
    snprintf(e.name, sizeof e.name, "%s", full);
    set_line_symbols(0);
    if (run_state.current_pass == PASS_FINAL && run_options.listing_requested) write_list_page_header(true, true);
    return true;
}

// Program bytes go into the open LEDATA record of an object module, else
// straight into the image.
static void write_program_bytes(bool object_module, const uint8_t* bytes, size_t length) {
    if (object_module)
        write_ledata_bytes(bytes, (uint32_t)length);
    else
        write_target_bytes(bytes, length);
}

bool include_binary_file() {
    if (strcmp(run_state.token_fields[0], "INCBIN") != 0) return false;
    char name[TOKEN_FIELD_SIZE];
    unquote_single(run_state.token_fields[1], name, sizeof name);
    FILE* f = platform_open_source_named(name);
    if (!f) {
        report_error(PASS_SEL_FINAL | ERR_INCLUDE_NOT_FOUND);
        return false;
    }
    long size = platform_file_size(f);
    if (size < 0) {
        report_error(PASS_SEL_FINAL | ERR_DRIVE_IO);
        fclose(f);
        return true;
    }
    // In the object module the bytes need a LEDATA record of a segment.
    bool object_module = object_state.memory_model == MODEL_SMALL;
    if (object_module && (pass_state.segment_state & (SEG_DATA_ACTIVE | SEG_CODE_ACTIVE)) == 0) {
        report_error(PASS_SEL_FINAL | ERR_NOT_IN_SEGMENT);
        fclose(f);
        return true;
    }
    if (run_state.current_pass == PASS_FINAL) {
        write_program_bytes(object_module, run_state.code_buffer, pass_state.code_length);
        pass_state.code_length = 0;
        uint8_t piece[INCBIN_PIECE];
        long copied = 0;
        size_t got;
        do {
            got = fread(piece, 1, sizeof piece, f);
            write_program_bytes(object_module, piece, got);
            copied += (long)got;
        } while (got == sizeof piece);
        if (ferror(f) || copied != size) report_error(PASS_SEL_FINAL | ERR_DRIVE_IO);
    }
    *pass_switches.current_counter += (uint32_t)size;
    fclose(f);
    return true;
}
