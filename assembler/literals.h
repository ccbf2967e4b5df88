// literals.h: integer literals, character constants and IEEE reals.
//
// The readers leave their results in the operand results of state.h:
// expr_value and expr_type for integers and characters, float_immediate and
// float_size (with a real class in expr_type) for real constants. The real
// conversion is the assembler's own 96-bit fixed-point arithmetic, so its
// bytes do not depend on the host's floating point.
#pragma once
#include <cstdint>

#include "operand_class.h"

// 200h, plus 100h for -256..255, 8000h for -128..127, 400h for 1.
OperandClass classify_immediate(int64_t value);

// Reads `text` as an integer literal; true with expr_value and expr_type set.
bool parse_integer_literal(const char* text);

// Reads a quoted constant of at most 8 characters ('AB' = 4142h, "AB" =
// 4241h); true with expr_value and expr_type set. expr_value is 0 afterwards
// when the text is not taken.
bool parse_char_literal(const char* text);

// A real constant "!n", "#n" or "@n" (4, 8 or 10 bytes): true with the bytes
// in float_immediate, float_size and a real class in expr_type.
bool parse_real_literal(const char* text);

// Converts the decimal text (beginning with a digit) into `size` bytes (4, 8
// or 10) at `out`, negated when `negative`. False only after error 46h.
bool convert_float_constant(const char* text, bool negative, uint8_t* out, int size);

// A 96-bit binary mantissa: words[0] most significant. With a binary exponent
// x it stands for 0.m * 2^x; normalised, bit 95 is set.
struct Mantissa96 {
    uint16_t words[6];
};

// Converts the decimal text into a normalised mantissa and its exponent (a
// zero value gives m = 0). False after error 44h or 45h.
bool decimal_to_mantissa96(const char* text, Mantissa96* m, int32_t* x);

// a = a * b for two normalised mantissas, keeping the top 96 bits of the
// product; returns the exponent correction, 0 or -1.
int mul_mantissa96(Mantissa96* a, const Mantissa96* b);

// The builders of the three formats, each from the decimal text.
bool build_single(const char* text, bool negative, uint8_t* out);
bool build_double(const char* text, bool negative, uint8_t* out);
bool build_extended(const char* text, bool negative, uint8_t* out);
