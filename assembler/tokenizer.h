// tokenizer.h: splits line_text into token_fields (label, mnemonic,
// operands), names generated and anonymous labels, folds size and distance
// keywords into the mnemonic and substitutes text equates.
#pragma once

// Tokenizes the current line; `fold` enables the keyword folding. True when
// at least one field is not empty; false for an empty or refused line.
bool tokenize_line(bool fold);

// True when token field `field` reads exactly `text`.
bool field_is(int field, const char* text);
