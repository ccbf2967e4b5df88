// source.cpp: source input (see source.h). Each source and include file is
// read into memory once, at its first open, and kept for both passes. Lines
// are taken from there: a line is copied until its end or a '\'; a line
// with a '\' is read again byte by byte with its quote and comment state, so
// that a '\' outside quotes and comments continues the line. Each file's
// line count feeds the error lines, the listing and the cross references.
//
// Entry points: hold_source_file, release_source_texts, reset_source_state, start_source_text,
// read_source_line, make_full_path, skip_comment_block, process_conditional,
// open_include_file, include_binary_file.
#include "source.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "code_buffer.h"
#include "errors.h"
#include "keywords.h"
#include "listing.h"
#include "messages.h"
#include "omf.h"
#include "operands.h"
#include "platform.h"
#include "state.h"
#include "symbols.h"

namespace {

// The state of the source reader that no other module reads, reset by reset_source_state.
struct SourceState {
    SourceText* source_texts = {};  // the files held so far (malloc'ed), the last one first
};
SourceState source_state;

constexpr int INCBIN_PIECE = 1024;  // bytes copied per read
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
void set_level(bool holds) {
    pass_state.cond_stack[pass_state.cond_depth] =
        holds && pass_state.cond_stack[pass_state.cond_depth - 1] != 0;
}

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

namespace {

// Reads the rest of `f` into a malloc'ed buffer; false when memory runs out.
// A read error ends the bytes, as the end of the file does.
bool read_whole_file(PlatformFile* f, char** bytes, size_t* size) {
    long hint = platform_file_size(f);
    // One byte beyond the size, so that the end shows as a short read.
    size_t capacity = hint >= 0 ? (size_t)hint + 1 : 4096;
    char* buffer = (char*)malloc(capacity);
    if (!buffer) return false;
    size_t used = 0;
    for (;;) {
        used += platform_read(f, buffer + used, capacity - used);
        if (used < capacity) break;
        char* grown = (char*)realloc(buffer, capacity * 2);
        if (!grown) {
            free(buffer);
            return false;
        }
        buffer = grown;
        capacity *= 2;
    }
    *bytes = buffer;
    *size = used;
    return true;
}

// A held file's bytes are read through `p`, up to `end`, as a stream of
// characters: next_byte gives EOF at the end.
int next_byte(const char*& p, const char* end) { return p < end ? (unsigned char)*p++ : EOF; }

// What the line reader does with a byte.
enum ByteKind : uint8_t { KEPT, BLANK, DROPPED, LINE_END, JOIN };

constexpr struct ByteKinds {
    uint8_t kind[256];
    constexpr ByteKinds() : kind{} {
        kind[0] = kind[(unsigned char)'\t'] = BLANK;  // read as a blank
        kind[(unsigned char)'\r'] = DROPPED;
        kind[(unsigned char)'\n'] = LINE_END;
        kind[(unsigned char)'\\'] = JOIN;  // may continue the line: the byte-by-byte reader decides
    }
} byte_kinds;

// The logical line at `p` when it holds no '\': copied into line_text with
// NUL and tab read as a blank and CR dropped, at most MAX_LINE_LENGTH
// characters (the rest is the next line). False, with `p` unchanged, at a '\'.
bool read_plain_line(const char*& p, const char* end, int* length, bool* at_eof) {
    // Most lines are shorter than the buffer and hold neither '\' nor CR.
    const char* newline = (const char*)memchr(p, '\n', (size_t)(end - p));
    const size_t n = (size_t)((newline ? newline : end) - p);
    if (n < MAX_LINE_LENGTH && !memchr(p, '\\', n) && !memchr(p, '\r', n)) {
        char* text = run_state.line_text;
        memcpy(text, p, n);
        for (size_t i = 0; i < n; ++i)
            if (text[i] == '\t' || text[i] == '\0') text[i] = ' ';
        *length = (int)n;
        if (newline) {
            p = newline + 1;
        } else {
            p = end;
            *at_eof = true;
        }
        return true;
    }
    const char* q = p;
    int len = 0;
    while (len < MAX_LINE_LENGTH) {
        if (q == end) {
            *at_eof = true;
            break;
        }
        const char c = *q++;
        const uint8_t kind = byte_kinds.kind[(unsigned char)c];
        if (kind == KEPT) {
            run_state.line_text[len++] = c;
        } else if (kind == BLANK) {
            run_state.line_text[len++] = ' ';
        } else if (kind == LINE_END) {
            break;
        } else if (kind == JOIN) {
            return false;
        }
    }
    p = q;
    *length = len;
    return true;
}

// The logical line at `p`, byte by byte: a '\' outside quotes and comments
// drops the rest of its physical line and the blanks that begin the next.
void read_joined_line(const char*& p, const char* end, int* length, bool* at_eof) {
    int len = 0;
    int quote = 0;
    bool comment = false;
    while (len < MAX_LINE_LENGTH) {
        int c = next_byte(p, end);
        if (c == EOF) {
            *at_eof = true;
            break;
        }
        if (!quote && !comment && (c == '\'' || c == '"')) {
            quote = c;
        } else if (quote && c == quote) {
            quote = 0;
        } else if (!quote && c == ';') {
            comment = true;
        } else if (c == '\\' && !quote && !comment) {
            while ((c = next_byte(p, end)) != EOF && c != '\n') {}
            count_line();
            if (c == EOF) continue;
            while ((c = next_byte(p, end)) == ' ') {}
            if (c == EOF) continue;
            --p;
            continue;
        }
        if (c == '\r') continue;
        if (c == '\n') break;
        run_state.line_text[len++] = (c == '\0' || c == '\t') ? ' ' : (char)c;
    }
    *length = len;
}

}  // namespace

const SourceText* hold_source_file(const char* name, bool named_in_source) {
    for (const SourceText* t = source_state.source_texts; t; t = t->next)
        if (t->named_in_source == named_in_source && strcmp(t->name, name) == 0) return t;
    PlatformFile* f = named_in_source ? platform_open_source_named(name) : platform_open_file(name, "rb");
    if (!f) return nullptr;
    SourceText* held = (SourceText*)calloc(1, sizeof(SourceText));
    if (held) held->name = (char*)malloc(strlen(name) + 1);
    bool read = held && held->name && read_whole_file(f, &held->bytes, &held->size);
    platform_close(f);
    if (!read) {
        if (held) free(held->name);
        free(held);
        return nullptr;
    }
    strcpy(held->name, name);
    held->named_in_source = named_in_source;
    held->next = source_state.source_texts;
    source_state.source_texts = held;
    return held;
}

void release_source_texts() {
    while (source_state.source_texts) {
        SourceText* t = source_state.source_texts;
        source_state.source_texts = t->next;
        free(t->name);
        free(t->bytes);
        free(t);
    }
    for (SourceFileEntry& e : run_state.include_stack) e.text = nullptr;
}

void reset_source_state() { release_source_texts(); }

void start_source_text(int depth, const SourceText* text) {
    SourceFileEntry& e = run_state.include_stack[depth];
    e.text = text ? text->bytes : nullptr;
    e.size = text ? text->size : 0;
    e.next = 0;
    e.line = 0;
}

int read_source_line() {
    for (;;) {
        SourceFileEntry& e = current_file();
        const char* base = e.text ? e.text : "";
        const char* p = base + e.next;
        const char* end = base + e.size;
        int len = 0;
        bool at_eof = false;
        if (!read_plain_line(p, end, &len, &at_eof)) read_joined_line(p, end, &len, &at_eof);
        e.next = (size_t)(p - base);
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
    char delimiter =
        field_is(0, Keyword::COMMENT) ? run_state.token_fields[1][0] : run_state.token_fields[2][0];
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
                pass_state.cond_stack[pass_state.cond_depth] =
                    (int32_t)((uint32_t)pass_state.cond_stack[pass_state.cond_depth] - 1u);
        } else {
            --pass_state.cond_depth;
        }
        return true;
    }
    enum { IF, IFE, IFNE, IFA, IFB, IFEA, IFEB, IFDEF, IFNDEF, NONE } kind = NONE;
    static const char* const names[] = {".IF",   ".IFE",  ".IFNE",  ".IFA",   ".IFB",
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
    if (!field_is(0, Keyword::INCLUDE)) return false;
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
            platform_console_out(msg_already_included);
            return false;
        }
    }
    const SourceText* text = formed ? hold_source_file(full, true) : nullptr;
    char search[SEARCH_NAME_SIZE];
    const char* env = platform_getenv("INCLUDE");
    if (!text && env && (size_t)snprintf(search, sizeof search, "%s\\%s", env, name) < sizeof search)
        text = hold_source_file(search, true);
    if (!text && run_options.include_path_given &&
        (size_t)snprintf(search, sizeof search, "%s\\%s", run_options.include_path, name) < sizeof search)
        text = hold_source_file(search, true);
    if (!text) {
        report_error(PASS_SEL_FINAL | ERR_INCLUDE_NOT_FOUND);
        return false;
    }
    ++pass_state.include_depth;
    start_source_text(pass_state.include_depth, text);
    SourceFileEntry& e = current_file();
    snprintf(e.name, sizeof e.name, "%s", full);
    set_line_symbols(0);
    if (run_state.current_pass == PASS_FINAL && run_options.listing_requested)
        write_list_page_header(true, true);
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
    if (!field_is(0, Keyword::INCBIN)) return false;
    char name[TOKEN_FIELD_SIZE];
    unquote_single(run_state.token_fields[1], name, sizeof name);
    PlatformFile* f = platform_open_source_named(name);
    if (!f) {
        report_error(PASS_SEL_FINAL | ERR_INCLUDE_NOT_FOUND);
        return false;
    }
    long size = platform_file_size(f);
    if (size < 0) {
        report_error(PASS_SEL_FINAL | ERR_DRIVE_IO);
        platform_close(f);
        return true;
    }
    // In the object module the bytes need a LEDATA record of a segment.
    bool object_module = object_state.memory_model == MODEL_SMALL;
    if (object_module && (pass_state.segment_state & (SEG_DATA_ACTIVE | SEG_CODE_ACTIVE)) == 0) {
        report_error(PASS_SEL_FINAL | ERR_NOT_IN_SEGMENT);
        platform_close(f);
        return true;
    }
    if (run_state.current_pass == PASS_FINAL) {
        write_program_bytes(object_module, run_state.code_buffer, pass_state.code_length);
        pass_state.code_length = 0;
        uint8_t piece[INCBIN_PIECE];
        long copied = 0;
        size_t got;
        do {
            got = platform_read(f, piece, sizeof piece);
            write_program_bytes(object_module, piece, got);
            copied += (long)got;
        } while (got == sizeof piece);
        if (platform_file_failed(f) || copied != size) report_error(PASS_SEL_FINAL | ERR_DRIVE_IO);
    }
    *pass_switches.current_counter += (uint32_t)size;
    platform_close(f);
    return true;
}
