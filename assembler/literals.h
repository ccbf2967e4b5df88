// literals.h: integer literals, character constants and IEEE reals.
#pragma once

// Reads `text` as an integer literal; true with expr_value and expr_type set.
bool parse_integer_literal(const char* text);
