// keywords.h: the keyword codes of the token fields. The tokenizer gives
// each field the code of its text as it closes it (token_keywords, state.h);
// a test for one of the keywords compares codes. Code that changes the text
// of a field after the tokenizer gives it its code anew.
#pragma once
#include <cstdint>

#include "state.h"

// The keyword code of a text: Keyword::NONE for a text that is none.
Keyword keyword_code(const char* text);

// The characters a keyword begins with (most fields begin with another).
struct KeywordFirstCharacters {
    bool begins[256];
};
extern const KeywordFirstCharacters keyword_first_characters;

// Gives field `field` the code of its text anew.
inline void recode_token_field(int field) {
    const char* text = run_state.token_fields[field];
    run_state.token_keywords[field] = keyword_first_characters.begins[static_cast<unsigned char>(text[0])]
                                          ? keyword_code(text)
                                          : Keyword::NONE;
}

// True when token field `field` is the keyword `keyword`.
inline bool field_is(int field, Keyword keyword) { return run_state.token_keywords[field] == keyword; }

// Empties the fields that may hold text (0 to token_fields_used - 1), with
// their codes.
void clear_token_fields();
