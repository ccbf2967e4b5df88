// expression.h: the expression engine for parenthesised expressions.
#pragma once

// Evaluates a text beginning with "("; true with expr_value and expr_type set.
bool evaluate_paren_expression(const char* text);
