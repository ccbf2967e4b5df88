// keywords.cpp: the keyword codes of the token fields (see keywords.h).
//
// Entry points: keyword_code, clear_token_fields.
#include "keywords.h"

#include <cstdint>

namespace {

struct KeywordName {
    const char* name;
    Keyword code;
};

constexpr KeywordName keyword_names[] = {
    {"BYTE", Keyword::BYTE},       {"WORD", Keyword::WORD},          {"DWORD", Keyword::DWORD},
    {"FWORD", Keyword::FWORD},     {"QWORD", Keyword::QWORD},        {"FAR", Keyword::FAR},
    {"NEAR", Keyword::NEAR},       {"SHORT", Keyword::SHORT},        {"COMMENT", Keyword::COMMENT},
    {"EQU", Keyword::EQU},         {".END", Keyword::END},           {"ENDP", Keyword::ENDP},
    {"INCLUDE", Keyword::INCLUDE}, {"INCBIN", Keyword::INCBIN},      {"OUTFILE", Keyword::OUTFILE},
    {".ENUM", Keyword::ENUM},      {".EXTERNAL", Keyword::EXTERNAL}, {"STRUCT", Keyword::STRUCT},
    {"PROC", Keyword::PROC},       {".IFDEF", Keyword::IFDEF},       {".IFNDEF", Keyword::IFNDEF},
    {"LOW", Keyword::LOW},         {"LOWW", Keyword::LOWW},          {"LOWB", Keyword::LOWB},
    {"HIGH", Keyword::HIGH},       {"HIGHB", Keyword::HIGHB},        {"OFFSET", Keyword::OFFSET},
    {"%DATA", Keyword::SEG_DATA},  {"%CODE", Keyword::SEG_CODE},     {"%STACK", Keyword::SEG_STACK},
};

// Every code but NONE has exactly one row, the rows in the order of the codes.
constexpr bool rows_follow_codes() {
    int expected = 1;
    for (const KeywordName& k : keyword_names)
        if (static_cast<int>(k.code) != expected++) return false;
    return true;
}
static_assert(rows_follow_codes(), "keyword_names: one row per code, in the order of Keyword");
static_assert(static_cast<int>(Keyword::SEG_STACK) + 1 == 1 + sizeof keyword_names / sizeof keyword_names[0]);

constexpr int KEYWORD_ROWS = sizeof keyword_names / sizeof keyword_names[0];

// The rows by their first character: rows[start[c]] to rows[start[c + 1] - 1]
// begin with c. Most fields begin with a character no keyword begins with.
struct FirstCharacterIndex {
    uint8_t start[257];
    uint8_t rows[KEYWORD_ROWS];
};
constexpr FirstCharacterIndex index_first_characters() {
    FirstCharacterIndex index{};
    int n = 0;
    for (int c = 0; c < 256; ++c) {
        index.start[c] = static_cast<uint8_t>(n);
        for (int r = 0; r < KEYWORD_ROWS; ++r)
            if (static_cast<unsigned char>(keyword_names[r].name[0]) == c)
                index.rows[n++] = static_cast<uint8_t>(r);
    }
    index.start[256] = static_cast<uint8_t>(n);
    return index;
}
constexpr FirstCharacterIndex first_character_index = index_first_characters();

// True when `text` reads `name` from its second character on.
bool same_after_first(const char* name, const char* text) {
    for (int i = 1;; ++i) {
        if (name[i] != text[i]) return false;
        if (name[i] == '\0') return true;
    }
}

constexpr KeywordFirstCharacters find_first_characters() {
    KeywordFirstCharacters first{};
    for (const KeywordName& k : keyword_names) first.begins[static_cast<unsigned char>(k.name[0])] = true;
    return first;
}

}  // namespace

extern const KeywordFirstCharacters keyword_first_characters = find_first_characters();

Keyword keyword_code(const char* text) {
    const unsigned c = static_cast<unsigned char>(text[0]);
    for (int i = first_character_index.start[c]; i < first_character_index.start[c + 1]; ++i) {
        const KeywordName& k = keyword_names[first_character_index.rows[i]];
        if (same_after_first(k.name, text)) return k.code;
    }
    return Keyword::NONE;
}

void clear_token_fields() {
    for (int i = 0; i < run_state.token_fields_used; ++i) {
        run_state.token_fields[i][0] = '\0';
        run_state.token_keywords[i] = Keyword::NONE;
    }
}
