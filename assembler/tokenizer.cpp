// tokenizer.cpp: the line tokenizer (see tokenizer.h).
//
// A field ends at a blank or a comma; a quoted text, a parenthesised group
// and a bracketed memory operand are kept in one field. After all fields are
// filled, an indented EQU or label is moved into the label field and text
// equates are substituted from field 1 on.
//
// Entry point: tokenize_line.
#include "tokenizer.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "errors.h"
#include "keywords.h"
#include "messages.h"
#include "source.h"
#include "state.h"
#include "symbols.h"

namespace {

constexpr int FIELD_MAX = TOKEN_FIELD_SIZE - 1;  // characters a field may hold

// The tokenizer's view of each character, from a table: its upper-case form
// and its classes. Letters are ASCII: the assembler runs in the "C" locale,
// where these are what toupper and isalnum give.
constexpr uint8_t NAME_CHAR = 1;  // a character of a name: letter, digit, '.', '@', '_'
constexpr uint8_t FIELD_MARK =
    2;  // fill_field does more than keep it: an end, a blank, a quote, a bracket...

struct CharacterTable {
    char upper[256];
    uint8_t classes[256];
};

constexpr CharacterTable make_character_table() {
    CharacterTable t{};
    for (int i = 0; i < 256; ++i) {
        char c = static_cast<char>(i);
        t.upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        bool name = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '@' || c == '_';
        bool mark = (i < ' ') || c == ' ' || c == ',' || c == ';' || c == '\'' || c == '"' || c == '(' ||
                    c == '[' || c == ']';
        t.classes[i] = static_cast<uint8_t>((name ? NAME_CHAR : 0) | (mark ? FIELD_MARK : 0));
    }
    return t;
}
constexpr CharacterTable character_table = make_character_table();

char upper(char c) { return character_table.upper[static_cast<unsigned char>(c)]; }
bool is_name_char(char c) { return character_table.classes[static_cast<unsigned char>(c)] & NAME_CHAR; }
bool is_field_mark(char c) { return character_table.classes[static_cast<unsigned char>(c)] & FIELD_MARK; }

// Fills one field from `line`, moving it past the field. Sets *line_ended
// when the line (or a comment) ended within the field, and *equate_hint when
// a character of the field, upper-cased, begins the name of a listed equate.
// False when the field would overflow (61h reported).
bool fill_field(const char*& line, char* field, bool* line_ended, uint8_t* equate_hint) {
    // A local copy of the position: the stores into the field cannot change it.
    const char* p = line;
    int len = 0;
    bool in_bracket = false;  // inside [...], blanks dropped
    *line_ended = false;
    uint8_t hint = 0;
    auto store = [&](char c) {
        if (len >= FIELD_MAX) return false;
        field[len++] = c;
        hint |= symbol_indexes.equate_first_characters[static_cast<unsigned char>(upper(c))];
        return true;
    };
    auto overflow = [&]() {
        line = p;
        *equate_hint |= hint;
        report_error(ERR_LINE_TOO_LONG);
        return false;
    };
    for (;;) {
        char c = *p;
        if (!is_field_mark(c)) {
            // A run of characters kept upper-cased, inside brackets or not.
            do {
                ++p;
                if (len >= FIELD_MAX) return overflow();
                const char u = upper(c);
                field[len++] = u;
                hint |= symbol_indexes.equate_first_characters[static_cast<unsigned char>(u)];
                c = *p;
            } while (!is_field_mark(c));
            continue;
        }
        if (c == '\0') {
            *line_ended = true;
            break;
        }
        if (c == ' ') {
            if (in_bracket) {
                ++p;
                continue;
            }
            break;
        }
        if (c == ',') break;
        if ((unsigned char)c < ' ') {
            ++p;
            continue;
        }
        if (c == ';') {
            *line_ended = true;
            break;
        }
        ++p;
        if (in_bracket) {
            if (!store(upper(c))) return overflow();
            if (c == '[') continue;
            if (c == ']') {
                in_bracket = false;
                if (*p == '\0' || *p == ' ' || *p == ',') break;
            }
            continue;
        }
        if (c == '\'' || c == '"') {
            if (!store(c)) return overflow();
            while (*p && *p != c)
                if (!store(*p++)) return overflow();
            if (*p == '\0') {
                *line_ended = true;
                break;
            }
            if (!store(*p++)) return overflow();
            break;
        }
        if (c == '(') {
            if (!store(c)) return overflow();
            int depth = 1;
            char quote = 0;
            while (*p && depth > 0) {
                char g = *p++;
                if (quote) {
                    if (g == quote) quote = 0;
                } else if (g == '\'' || g == '"') {
                    quote = g;
                } else {
                    g = upper(g);
                }
                if (g == '(') ++depth;
                if (g == ')') --depth;
                if (!store(g)) return overflow();
            }
            if (depth > 0) *line_ended = true;
            break;
        }
        if (c == '[') in_bracket = true;
        if (!store(upper(c))) return overflow();
    }
    field[len] = '\0';
    line = p;
    *equate_hint |= hint;
    return true;
}

// Names "@LABEL" and "@@:" labels and resolves "@B" and "@F" in field k.
void name_labels(int k) {
    char* field = run_state.token_fields[k];
    if (field[0] != '@') return;  // every name handled here begins with '@'
    if (k == 0 && conditional_level_on()) {
        if (strcmp(field, "@LABEL") == 0) {
            snprintf(field, TOKEN_FIELD_SIZE, generated_label_format, (int)pass_state.generated_label_count);
            ++pass_state.generated_label_count;
            snprintf(pass_switches.last_generated_label, sizeof pass_switches.last_generated_label, "%.7s",
                     field);
        } else if (strcmp(field, "@@:") == 0) {
            snprintf(field, TOKEN_FIELD_SIZE, anon_label_format, (int)pass_state.anon_label_count);
            ++pass_state.anon_label_count;
            run_state.local_anon_label_seen = true;
        }
    }
    if (strcmp(field, "@B") == 0) {
        if (pass_state.anon_label_count == 0)
            report_error(PASS_SEL_FINAL | ERR_BACKWARD_NO_LABEL);
        else if (run_state.current_pass == PASS_1 && !run_state.local_anon_label_seen)
            report_error(PASS_SEL_FIRST | ERR_LOCAL_ANON_UNKNOWN);
        else
            snprintf(field, TOKEN_FIELD_SIZE, anon_label_format, (int)(pass_state.anon_label_count - 1));
    } else if (strcmp(field, "@F") == 0) {
        snprintf(field, TOKEN_FIELD_SIZE, anon_label_format, (int)pass_state.anon_label_count);
        if (conditional_level_on()) pass_state.forward_label_pending = pass_state.anon_label_count;
    }
}

// Folds a size or distance keyword in field k into a suffix of field 1 and
// drops the keyword's field. True when a fold took place.
bool fold_keyword(int k) {
    enum Condition { ALWAYS, NOT_PROC, FIRST_OPERAND };
    struct Fold {
        Keyword keyword;
        const char* suffix;
        Condition condition;
    };
    // A row per code from BYTE to SHORT, in the order of the codes.
    // clang-format off
    static constexpr Fold folds[] = {
        {Keyword::BYTE, "B", ALWAYS},   {Keyword::WORD, "W", ALWAYS},   {Keyword::DWORD, "D", ALWAYS},
        {Keyword::FWORD, "F", ALWAYS},  {Keyword::QWORD, "Q", ALWAYS},  {Keyword::FAR, "F", NOT_PROC},
        {Keyword::NEAR, "N", NOT_PROC}, {Keyword::SHORT, "S", FIRST_OPERAND},
    };
    // clang-format on
    constexpr auto row_of = [](Keyword code) {
        return static_cast<int>(code) - static_cast<int>(Keyword::BYTE);
    };
    static_assert(row_of(Keyword::SHORT) == sizeof folds / sizeof folds[0] - 1 &&
                  folds[row_of(Keyword::NEAR)].keyword == Keyword::NEAR);
    const Keyword code = run_state.token_keywords[k];
    if (code < Keyword::BYTE || code > Keyword::SHORT) return false;
    const Fold& f = folds[row_of(code)];
    const char* suffix = f.suffix;
    if (f.condition == NOT_PROC && field_is(1, Keyword::PROC)) return false;
    if (f.condition == FIRST_OPERAND) {
        if (k != 2) return false;
        line_state.short_jump_requested = true;
        if (strcmp(run_state.token_fields[1], "JMP") != 0) suffix = "";
    }
    if (strlen(run_state.token_fields[1]) + strlen(suffix) <= (size_t)FIELD_MAX) {
        strcat(run_state.token_fields[1], suffix);
        recode_token_field(1);
    }
    run_state.token_fields[k][0] = '\0';
    run_state.token_keywords[k] = Keyword::NONE;
    return true;
}

// Moves every field down by one place; the last one in use becomes empty.
void move_fields_down() {
    for (int i = 0; i + 1 < run_state.token_fields_used; ++i) {
        memcpy(run_state.token_fields[i], run_state.token_fields[i + 1],
               strlen(run_state.token_fields[i + 1]) + 1);
        run_state.token_keywords[i] = run_state.token_keywords[i + 1];
    }
    if (run_state.token_fields_used > 0) {
        run_state.token_fields[run_state.token_fields_used - 1][0] = '\0';
        run_state.token_keywords[run_state.token_fields_used - 1] = Keyword::NONE;
    }
}

// True when the n characters at `a` equal those of `b` without regard to case.
bool equal_ignoring_case(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// Replaces every occurrence of `name` in `field` by `text` (*changed set when
// there was one); false when the field would grow beyond FIELD_MAX characters.
bool substitute(char* field, const char* name, const char* text, bool* changed) {
    size_t name_len = strlen(name);
    size_t text_len = strlen(text);
    size_t len = strlen(field);
    for (size_t i = 0; i + name_len <= len;) {
        if ((i > 0 && is_name_char(field[i - 1])) || !equal_ignoring_case(field + i, name, name_len) ||
            is_name_char(field[i + name_len])) {
            ++i;
            continue;
        }
        if (len - name_len + text_len > (size_t)FIELD_MAX) return false;
        memmove(field + i + text_len, field + i + name_len, len - i - name_len + 1);
        memcpy(field + i, text, text_len);
        *changed = true;
        len = len - name_len + text_len;
        i += text_len;
    }
    return true;
}

bool is_live_equate(int slot) {
    // Slots taken back (STRUCT) or changed since they were listed are passed over.
    return slot >= PREDEFINED_COUNT && slot < symbol_state.symbol_count &&
           (symbol_state.symbol_table[slot].attr & ATTR_EQU) &&
           symbol_state.symbol_table[slot].name[0] != '\0';
}

// The lowest slot from `from` on of an equate whose name is a word of `field`.
int first_equate_in_field(const char* field, int from) {
    int best = -1;
    char word[TOKEN_FIELD_SIZE];
    for (const char* p = field; *p;) {
        if (!is_name_char(*p)) {
            ++p;
            continue;
        }
        const char* start = p;
        while (is_name_char(*p)) ++p;
        size_t n = (size_t)(p - start);
        if (!may_be_equate_name(upper(*start), n)) continue;
        for (size_t i = 0; i < n; ++i) word[i] = upper(start[i]);
        word[n] = '\0';
        int slot = lookup_equate_slot(word);
        if (slot >= from && (best < 0 || slot < best) && is_live_equate(slot)) best = slot;
    }
    return best;
}

// Applies the equates to one field in table order: each to the field as the
// ones before it left it. With only plain-word names (the rule), an equate
// can occur only as a whole word of the field, so the words are looked up
// instead of trying every equate.
bool substitute_field(char* field, const uint16_t* slots, int equate_count, bool* changed) {
    if (symbol_indexes.irregular_equate_count == 0) {
        for (int slot = first_equate_in_field(field, 0); slot >= 0;
             slot = first_equate_in_field(field, slot + 1))
            if (!substitute(field, symbol_state.symbol_table[slot].name, symbol_equate_text(slot), changed))
                return false;
        return true;
    }
    for (int e = 0; e < equate_count; ++e) {
        int s = slots[e];
        if (is_live_equate(s) &&
            !substitute(field, symbol_state.symbol_table[s].name, symbol_equate_text(s), changed))
            return false;
    }
    return true;
}

// Substitutes the equates in fields 1 to used - 1 (the later ones are empty).
bool substitute_equates(int used) {
    if (field_is(1, Keyword::IFDEF) || field_is(1, Keyword::IFNDEF)) return true;
    const uint16_t* slots;
    int equate_count = list_equate_slots(&slots);
    if (equate_count == 0) return true;
    for (int f = 1; f < used; ++f) {
        char* field = run_state.token_fields[f];
        if (field[0] == '\0' || field[0] == '\'' || field[0] == '"') continue;
        bool changed = false;
        if (!substitute_field(field, slots, equate_count, &changed)) {
            report_error(ERR_LINE_TOO_LONG);
            return false;
        }
        if (changed) recode_token_field(f);
    }
    return true;
}

// True when the text is not empty and its last character is ':'.
bool ends_in_colon(const char* text) {
    if (text[0] == '\0') return false;
    while (text[1] != '\0') ++text;
    return *text == ':';
}

bool is_segment_prefix(const char* f) {
    static const char* const prefixes[] = {"CS:", "DS:", "ES:", "SS:", "FS:", "GS:"};
    for (const char* p : prefixes)
        if (strcmp(f, p) == 0) return true;
    return false;
}

}  // namespace

bool tokenize_line(bool fold) {
    // Only the fields of the last line can hold text: clear those.
    clear_token_fields();
    run_state.token_fields_used = 0;
    // The equates as they stand, and whether a field can hold one of them at
    // all: when one of its characters begins an equate's name, or when a
    // generated label or a folded suffix changed it.
    const uint16_t* slots;
    const bool any_equates = list_equate_slots(&slots) > 0;
    uint8_t equate_hint = 0;
    bool equate_possible = false;
    const char* p = run_state.line_text;
    while (*p == ' ' || *p == '\t') ++p;
    int k = (*p == '.' || *p == '%' || run_state.line_text[0] == ' ') ? 1 : 0;
    bool line_ended = *p == '\0' || *p == ';';
    while (!line_ended) {
        if (k >= TOKEN_FIELD_COUNT) {
            report_error(PASS_SEL_FINAL | ERR_TOO_MANY_TOKENS);
            return false;
        }
        if (k >= run_state.token_fields_used) run_state.token_fields_used = k + 1;
        if (!fill_field(p, run_state.token_fields[k], &line_ended, &equate_hint)) return false;
        while (*p == ' ' || *p == ',') ++p;
        if (*p == '\0' || *p == ';') line_ended = true;
        if (run_state.token_fields[k][0] == '@') {
            equate_possible = true;
            name_labels(k);
        }
        recode_token_field(k);
        if (fold)
            while ((k == 2 || k == 3) && run_state.token_keywords[k] != Keyword::NONE && fold_keyword(k)) {
                equate_possible = true;
                --k;
            }
        ++k;
    }
    if (field_is(2, Keyword::EQU)) move_fields_down();
    if (any_equates && (equate_possible || equate_hint) && !substitute_equates(run_state.token_fields_used))
        return false;
    if (run_state.token_fields[0][0] == '\0' && ends_in_colon(run_state.token_fields[1]) &&
        !is_segment_prefix(run_state.token_fields[1]))
        move_fields_down();
    if (ends_in_colon(run_state.token_fields[0])) {
        size_t n0 = strlen(run_state.token_fields[0]);
        run_state.token_fields[0][n0 - 1] = '\0';
        recode_token_field(0);
    }
    if (run_state.token_fields[0][0] == '@' &&
        (strcmp(run_state.token_fields[0], "@B") == 0 || strcmp(run_state.token_fields[0], "@F") == 0))
        report_error(ERROR_DIAGNOSTIC | PASS_SEL_FINAL | ERR_ANON_LABEL_UNREACHABLE);
    for (int i = 0; i < run_state.token_fields_used; ++i)
        if (run_state.token_fields[i][0]) return true;
    return false;
}

bool field_is(int field, const char* text) { return strcmp(run_state.token_fields[field], text) == 0; }
