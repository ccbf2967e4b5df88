// command_line.cpp: reading the arguments (see command_line.h). An argument
// list is the command line or the words of one response file; the words of
// the variable QVASM are appended to every list. At the end of each list the
// default names are filled in, the source name is made a full path and
// equal names are refused.
//
// Entry points: parse_command_line, set_target_name.
#include "command_line.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "errors.h"
#include "keywords.h"
#include "messages.h"
#include "platform.h"
#include "source.h"
#include "state.h"
#include "symbols.h"

namespace {

// The state of the argument reader that no other module reads, reset by reset_argument_state.
struct ArgumentState {
    int response_depth = 0;       // response files being read, one inside the other
    int response_files_read = 0;  // response files read in this reading of the arguments
};
ArgumentState argument_state;

}  // namespace

void reset_argument_state() { argument_state = ArgumentState{}; }

namespace {

constexpr int RESPONSE_WORDS = 63;      // words one response file may hold
constexpr int RESPONSE_BYTES = 512;     // bytes of those words, one end byte each
constexpr int MAX_RESPONSE_DEPTH = 8;   // response files read one inside the other
constexpr int MAX_RESPONSE_FILES = 64;  // response files read in one reading of the arguments
constexpr int ENV_WORDS = 128;          // words taken from the QVASM variable
constexpr int ENV_BYTES = 4096;

int read_list(int count, char** words, int* names_taken);

void copy_name(char* to, const char* from) { snprintf(to, FILE_NAME_SIZE, "%s", from); }

// Splits the QVASM value into words: white space separates, and a '-' or '/'
// after the first character starts a new word. Words beyond ENV_WORDS or
// ENV_BYTES are dropped and *refused set.
int split_environment(const char* value, char* store, char** words, bool* refused) {
    int count = 0;
    size_t used = 0;
    const char* p = value;
    while (*p && isspace((unsigned char)*p)) ++p;
    while (*p) {
        char* word = store + used;
        size_t len = 0;
        while (*p && !isspace((unsigned char)*p)) {
            if (len > 0 && (*p == '-' || *p == '/')) break;
            if (count == ENV_WORDS || used + len + 1 >= ENV_BYTES) {
                *refused = true;
                return count;
            }
            word[len++] = *p++;
        }
        word[len] = '\0';
        used += len + 1;
        words[count++] = word;
        while (*p && isspace((unsigned char)*p)) ++p;
    }
    return count;
}

// Reads the words of a response file; false when it cannot be opened.
// Words beyond RESPONSE_WORDS or RESPONSE_BYTES are refused with 22h.
bool read_response_file(const char* name, char* store, char** words, int* count) {
    PlatformFile* f = platform_open_file(name, "r");
    if (!f) return false;
    *count = 0;
    int used = 0, len = 0;
    bool comment = false, refused = false;
    unsigned char piece[RESPONSE_BYTES];  // the file is read a piece at a time
    size_t piece_length = 0, at = 0;
    for (;;) {
        if (at == piece_length) {
            piece_length = platform_read(f, piece, sizeof piece);
            at = 0;
        }
        int c = at < piece_length ? piece[at++] : EOF;  // a read error ends the file
        bool ends_word = c == EOF || c == ' ' || c == '\n' || c == ';';
        if (c == '\r') continue;
        if (!ends_word && !comment) {
            if (used + len + 1 < RESPONSE_BYTES) store[used + len] = (char)c;
            ++len;
            continue;
        }
        if (len > 0) {
            if (*count < RESPONSE_WORDS && used + len + 1 <= RESPONSE_BYTES) {
                store[used + len] = '\0';
                words[(*count)++] = store + used;
                used += len + 1;
            } else {
                refused = true;
            }
            len = 0;
        }
        if (c == ';') comment = true;
        if (c == '\n') comment = false;
        if (c == EOF) break;
    }
    platform_close(f);
    if (refused) report_error(PASS_SEL_FIRST | ERR_SYNTAX);
    return true;
}

bool has_extension(const char* name) { return name[extension_start(name)] != '\0'; }

// `from` without its extension, followed by `extension` (when not null).
void derive_name(char* to, const char* from, const char* extension) {
    size_t n = extension_start(from);
    snprintf(to, FILE_NAME_SIZE, "%.*s%s", (int)n, from, extension ? extension : "");
}

void append_extension(char* name, const char* extension) {
    if (has_extension(name)) return;
    size_t n = strlen(name);
    snprintf(name + n, FILE_NAME_SIZE - n, "%s", extension);
}

bool same_file(const char* a, const char* b) {
    char fa[FILE_NAME_SIZE], fb[FILE_NAME_SIZE];
    platform_full_path(a, fa, sizeof fa);
    platform_full_path(b, fb, sizeof fb);
    return strcmp(fa, fb) == 0;
}

// The checks at the end of every argument list.
int finish_list() {
    if (run_options.source_name[0] == '\0') {
        platform_console_out(help_text);
        return 1;
    }
    if (run_options.target_name[0] != '\0') {
        if (run_state.current_pass == PASS_1) run_options.target_named = true;
    } else {
        derive_name(run_options.target_name, run_options.source_name, nullptr);
    }
    if (run_options.list_name[0] == '\0') derive_name(run_options.list_name, run_options.source_name, ".lst");
    append_extension(run_options.source_name, ".asm");
    append_extension(run_options.target_name, ".com");
    append_extension(run_options.list_name, ".lst");
    make_full_path(run_options.source_name, FILE_NAME_SIZE);
    if (same_file(run_options.source_name, run_options.target_name)) {
        platform_console_out(msg_source_is_target);
        return 1;
    }
    if (same_file(run_options.source_name, run_options.list_name)) {
        platform_console_out(msg_source_is_list);
        return 1;
    }
    if (same_file(run_options.target_name, run_options.list_name)) {
        platform_console_out(msg_target_is_list);
        return 1;
    }
    return 0;
}

// The characters after "/x{" up to '}' or the end of the word.
void copy_braced_path(const char* word, char* to, size_t size) {
    const char* p = word + 3;
    size_t n = strcspn(p, "}");
    snprintf(to, size, "%.*s", (int)n, p);
}

// /Dname: a text equate with the text 1 (pass 1 only).
void define_command_line_equate(const char* word) {
    if (run_state.current_pass != PASS_1) return;
    char name[TOKEN_FIELD_SIZE];
    snprintf(name, sizeof name, "%s", word + 2);
    for (char* c = name; *c; ++c) *c = (char)toupper((unsigned char)*c);
    if (name[0] == '\0') {
        // An empty name would be substituted everywhere.
        report_error(PASS_SEL_FIRST | ERR_SYNTAX);
        return;
    }
    define_predefined_equate(name, "1");
}

// One option word; 1 when the run must stop.
int read_option(const char* word) {
    switch (word[1]) {
        case '1': run_options.pass1_only = true; break;
        case 'a': pass_switches.alpha_order = true; break;
        case 'A': run_options.abort_on_key = true; break;
        case 'b': run_options.bell_on_errors = true; break;
        case 'd': pass_switches.no_diagnostics = true; break;
        case 'D': define_command_line_equate(word); break;
        case 'h':
        case '?': platform_console_out(help_text); return 1;
        case 'i':
            if (word[2] != '{') {
                platform_console_out(msg_bad_include_path);
                return 1;
            }
            copy_braced_path(word, run_options.include_path, sizeof run_options.include_path);
            run_options.include_path_given = true;
            break;
        case 'L': {
            if (word[2] != '{') {
                platform_console_out(msg_bad_library_path);
                return 1;
            }
            char path[FILE_NAME_SIZE];
            copy_braced_path(word, path, sizeof path);
            size_t n = strlen(path);
            bool needs_slash = n == 0 || (path[n - 1] != '\\' && path[n - 1] != '/');
            if (n + (needs_slash ? 1 : 0) + 1 > sizeof run_options.library_path) {
                platform_console_out(msg_bad_library_path);
                return 1;
            }
            memcpy(run_options.library_path, path, n);
            if (needs_slash) run_options.library_path[n++] = '\\';
            run_options.library_path[n] = '\0';
            run_options.library_path_given = true;
            break;
        }
        case 'j': pass_switches.jumps_enabled = true; break;
        case 'o': pass_switches.optimize_enabled = true; break;
        case 's': run_options.syntax_only = true; break;
        case 'u':
            if (word[2] == ':' && strchr(word + 3, 't')) run_options.show_elapsed_time = true;
            break;
        case 'v': platform_console_out(version_text); return 1;
        case 'V': run_options.verbose = true; break;
        case 'x':
            run_options.listing_requested = true;
            run_options.listing_brief = true;
            break;
        case 'X':
            run_options.listing_requested = true;
            run_options.listing_brief = false;
            break;
        case 'z': run_options.no_shift_diagnostics = true; break;
        default: break;
    }
    return 0;
}

// A response file: its words are read as an argument list of their own.
int read_response(const char* name, int* names_taken) {
    if (argument_state.response_depth >= MAX_RESPONSE_DEPTH ||
        argument_state.response_files_read >= MAX_RESPONSE_FILES) {
        // Response files naming each other (or the QVASM value naming one)
        // would never end; files naming several others would take a time
        // that grows with the power of the depth.
        report_error(PASS_SEL_FIRST | ERR_SCRIPT_NOT_FOUND);
        return 0;
    }
    ++argument_state.response_files_read;
    char store[RESPONSE_BYTES];
    char* words[RESPONSE_WORDS + 1];
    int count = 0;
    if (!read_response_file(name, store, words, &count)) {
        report_error(PASS_SEL_FIRST | ERR_SCRIPT_NOT_FOUND);
        return 0;
    }
    ++argument_state.response_depth;
    // read_list reads words[1]..words[count].
    char* list[RESPONSE_WORDS + 2];
    list[0] = nullptr;
    for (int i = 0; i < count; ++i) list[i + 1] = words[i];
    int result = read_list(count, list, names_taken);
    --argument_state.response_depth;
    return result;
}

int read_word(const char* word, int* names_taken) {
    if (word[0] == '-' || word[0] == '/') return read_option(word);
    if (word[0] == '@') return read_response(word + 1, names_taken);
    if (*names_taken < 3) {
        if (strlen(word) >= (size_t)FILE_NAME_SIZE) {
            // Cut short, it would name another file.
            report_error(PASS_SEL_FIRST | ERR_SYNTAX);
            ++*names_taken;
            return 0;
        }
        char* names[3] = {run_options.source_name, run_options.target_name, run_options.list_name};
        copy_name(names[*names_taken], word);
        ++*names_taken;
    }
    return 0;
}

int read_list(int count, char** words, int* names_taken) {
    char env_store[ENV_BYTES];
    char* env_words[ENV_WORDS];
    int env_count = 0;
    const char* env = platform_getenv("QVASM");
    if (env) {
        platform_console_out(msg_environment_used);
        bool refused = false;
        env_count = split_environment(env, env_store, env_words, &refused);
        for (int i = 0; i < env_count; ++i) platform_console_print("%s ", env_words[i]);
        platform_console_print("%c]\n", 8);
        if (refused) report_error(PASS_SEL_FIRST | ERR_SYNTAX);
    }
    for (int i = 1; i <= count; ++i)
        if (read_word(words[i], names_taken)) return 1;
    for (int i = 0; i < env_count; ++i)
        if (read_word(env_words[i], names_taken)) return 1;
    return finish_list();
}

}  // namespace

size_t extension_start(const char* name) {
    size_t component = 0;
    for (size_t i = 0; name[i] != '\0'; i++)
        if (name[i] == '/' || name[i] == '\\') component = i + 1;
    return component + strcspn(name + component, ".");
}

int parse_command_line(int count, char** words, int names_taken) {
    argument_state.response_files_read = 0;
    return read_list(count, words, &names_taken);
}

bool set_target_name() {
    if (!field_is(0, Keyword::OUTFILE)) return false;
    if (run_options.target_named) {
        report_error(ERROR_DIAGNOSTIC | PASS_SEL_FINAL | ERR_TARGET_NAMED);
        return true;
    }
    const char* field = run_state.token_fields[1];
    size_t n = strlen(field);
    if (n < 3 || n >= (size_t)FILE_NAME_SIZE) {
        report_error(ERROR_DIAGNOSTIC | PASS_SEL_FINAL | ERR_TARGET_FILE);
        return true;
    }
    char name[FILE_NAME_SIZE];
    bool quoted = (field[0] == '\'' || field[0] == '"') && field[n - 1] == field[0];
    size_t len = quoted ? n - 2 : n;
    memcpy(name, field + (quoted ? 1 : 0), len);
    name[len] = '\0';
    // Writing the target over the source (read now, deleted on errors) or the
    // listing would destroy them.
    if (same_file(name, run_options.source_name) || same_file(name, run_options.list_name)) {
        report_error(PASS_SEL_FINAL | ERR_TARGET_IS_SOURCE);
        return true;
    }
    copy_name(run_options.target_name, name);
    return true;
}
