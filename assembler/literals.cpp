// literals.cpp: the constants an operand field can hold on its own.
//
// Entry points: parse_integer_literal (binary, octal, decimal and
// hexadecimal integers with "_" separators), parse_char_literal (quoted
// constants of up to 8 characters) and parse_real_literal ("!", "#" and "@"
// reals of 4, 8 and 10 bytes), and classify_immediate, the OperandClass of
// a constant.
//
// A real is converted without host floating point: the decimal digits become
// a 96-bit binary fraction (decimal_to_mantissa96), which is scaled by powers
// of ten with truncating 96-bit multiplications (mul_mantissa96) and then
// rounded into the target format by build_single, build_double or
// build_extended. Rounding looks at one guard bit only: a remainder of one
// half or more rounds up, there is no ties-to-even.
#include "literals.h"

#include <cctype>
#include <cstring>

#include "errors.h"
#include "messages.h"
#include "state.h"

namespace {

constexpr int MAX_SIGNIFICANT_DIGITS = 28;
constexpr int MANTISSA_BITS = 96;
constexpr int MAX_CHAR_CONSTANT = 10;  // quotes included

// Beyond this decimal exponent every value overflows (or vanishes in) even
// the 10-byte format, so the scaling stops there instead of letting the
// binary exponent outgrow 32 bits.
constexpr int32_t DECIMAL_EXPONENT_LIMIT = 5000;
constexpr int32_t OVERFLOW_EXPONENT = 0x40000000;  // far above every format's range

// ---- integers ----

// The value of a digit in `radix`, or -1.
int digit_value(char c, int radix) {
    int v;
    if (c >= '0' && c <= '9') {
        v = c - '0';
    } else if (c >= 'A' && c <= 'F') {
        v = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
        v = c - 'a' + 10;
    } else {
        return -1;
    }
    return v < radix ? v : -1;
}

// Reads the digits in [begin, end) into `value`. False for a character that
// is not a digit of the radix (silently) or for a value beyond 64 bits
// (error 30h).
bool read_digits(const char* begin, const char* end, int radix, uint64_t* value) {
    // Bits that must be clear before a shift by the radix's digit width.
    const uint64_t lost_bits = radix == 2   ? 0x8000000000000000ull
                               : radix == 8 ? 0xE000000000000000ull
                                            : 0xF000000000000000ull;
    uint64_t v = 0;
    for (const char* p = begin; p < end; ++p) {
        if (*p == '_') continue;
        const int d = digit_value(*p, radix);
        if (d < 0) return false;
        if (radix == 10) {
            if (v > (UINT64_MAX - static_cast<uint64_t>(d)) / 10) {
                report_error(PASS_SEL_FINAL | ERR_IMMEDIATE_TOO_LARGE);
                return false;
            }
            v = v * 10 + static_cast<uint64_t>(d);
        } else {
            if (v & lost_bits) {
                report_error(PASS_SEL_FINAL | ERR_IMMEDIATE_TOO_LARGE);
                return false;
            }
            const int shift = radix == 2 ? 1 : radix == 8 ? 3 : 4;
            v = (v << shift) | static_cast<uint64_t>(d);
        }
    }
    *value = v;
    return true;
}

// ---- reals: the 96-bit mantissa ----

bool mantissa_is_zero(const Mantissa96& m) { return (m.words[0] & 0x8000) == 0; }

// Bits 95..32 of the mantissa.
uint64_t mantissa_high64(const Mantissa96& m) {
    uint64_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 16) | m.words[i];
    return v;
}

// Bit `bit` (0 = least significant, 95 = most) of the mantissa.
int mantissa_bit(const Mantissa96& m, int bit) { return (m.words[5 - bit / 16] >> (bit % 16)) & 1; }

void set_mantissa_bit(Mantissa96* m, int bit) {
    m->words[5 - bit / 16] |= static_cast<uint16_t>(1u << (bit % 16));
}

// Reads the exponent after "E" as a decimal integer: leading blanks skipped,
// an optional sign, digits up to the first other character. The magnitude is
// held at 2^31 so that no later sum can overflow.
int64_t read_decimal_exponent(const char* p) {
    while (isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (v < 0x80000000ll) v = v * 10 + (*p - '0');
    }
    if (v > 0x80000000ll) v = 0x80000000ll;
    return negative ? -v : v;
}

// The significand of one format and its exponent range: the value is
// 1.f * 2^e with e in [emin, emax]; subnormals reach down to emin_sub.
struct RealFormat {
    int p;         // significand bits, the leading one included
    int bias;      // exponent bias
    int emax;      // largest normal exponent
    int emin;      // smallest normal exponent
    int emin_sub;  // exponent of the smallest subnormal
};

constexpr RealFormat SINGLE_FORMAT = {24, 127, 127, -126, -149};
constexpr RealFormat DOUBLE_FORMAT = {53, 1023, 1023, -1022, -1074};
constexpr RealFormat EXTENDED_FORMAT = {64, 16383, 16383, -16382, -16445};

// A rounded value ready to be packed: the biased exponent and the
// significand with its leading bit (bit p - 1) where the value is normal.
struct RoundedReal {
    bool zero;
    uint32_t biased_exponent;
    uint64_t significand;
};

// The rounding of the builders. False after error 46h.
bool round_to_format(const char* text, const RealFormat& f, RoundedReal* r) {
    *r = {true, 0, 0};
    Mantissa96 m;
    int32_t x;
    if (!decimal_to_mantissa96(text, &m, &x)) return true;  // error reported, +0 stored
    if (mantissa_is_zero(m)) return true;
    const int64_t e = static_cast<int64_t>(x) - 1;
    if (e > f.emax) {
        report_error(ERR_REAL_OVERFLOW);
        return false;
    }
    const uint64_t high = mantissa_high64(m);
    if (e >= f.emin) {
        // Normal: the top p bits, plus one when the guard bit below them is set.
        uint64_t s = high >> (64 - f.p);
        int64_t exponent = e;
        if (mantissa_bit(m, MANTISSA_BITS - 1 - f.p)) {
            if (f.p == 64 && s == UINT64_MAX) {
                s = 0x8000000000000000ull;
                ++exponent;
            } else {
                ++s;
                if (f.p < 64 && (s >> f.p) != 0) {
                    s >>= 1;
                    ++exponent;
                }
            }
        }
        // A carry out of emax gives the all-ones exponent: an infinity.
        *r = {false, static_cast<uint32_t>(exponent + f.bias), s};
        return true;
    }
    if (e < f.emin_sub) return true;  // below the smallest subnormal: +0
    // Subnormal: m counted in units of the smallest subnormal, rounded by the
    // next lower bit. The shift lies between 33 and 95.
    const int shift = static_cast<int>(MANTISSA_BITS - f.p + (f.emin - e));
    uint64_t s = high >> (shift - 32);
    if (mantissa_bit(m, shift - 1)) ++s;
    const uint64_t leading = 1ull << (f.p - 1);
    // A carry into the leading bit makes the smallest normal number.
    *r = {false, s >= leading ? 1u : 0u, s};
    return true;
}

// Packs a single or double: sign, biased exponent, fraction without its
// leading bit, little-endian.
void pack_binary(const RoundedReal& r, const RealFormat& f, bool negative, uint8_t* out, int size) {
    uint64_t bits = 0;
    if (!r.zero) {
        const int fraction_bits = f.p - 1;
        bits = (static_cast<uint64_t>(r.biased_exponent) << fraction_bits) |
               (r.significand & ((1ull << fraction_bits) - 1));
        if (negative) bits |= 1ull << (size * 8 - 1);
    }
    for (int i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace

OperandClass classify_immediate(int64_t value) {
    OperandClass type = CLASS_IMM;
    if (value >= -256 && value <= 255) type |= CLASS_IMM8;
    if (value >= -128 && value <= 127) type |= CLASS_SIMM8;
    if (value == 1) type |= CLASS_NONE;
    return type;
}

// ---- integers and characters ----

bool parse_integer_literal(const char* text) {
    if (text[0] == '[') {
        // A memory operand: its first character is a digit of no radix.
        run_state.expr_type = CLASS_IMM;
        return false;
    }
    const size_t length = strlen(text);
    if (length == 0) return false;
    const char* digits = text + ((text[0] == '+' || text[0] == '-') ? 1 : 0);
    const char* end = text + length;
    int radix = 10;
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        radix = 16;
        digits += 2;
    } else {
        switch (end[-1]) {
            case 'B':
            case 'b': radix = 2; break;
            case 'H':
            case 'h': radix = 16; break;
            case 'O':
            case 'o': radix = 8; break;
            default: break;
        }
        if (radix != 10 && digits < end) --end;
    }
    run_state.expr_type = CLASS_IMM;
    uint64_t value;
    if (!read_digits(digits, end, radix, &value)) return false;
    if (radix == 16) {
        const char* p = text;
        while (*p == '+' || *p == '-') ++p;
        if (isalpha(static_cast<unsigned char>(*p))) {
            report_error(PASS_SEL_FINAL | ERR_HEX_LEADING_LETTER);
            return false;
        }
    }
    if (text[0] == '-') value = 0 - value;
    run_state.expr_value = static_cast<int64_t>(value);
    run_state.expr_type = classify_immediate(run_state.expr_value);
    return true;
}

bool parse_char_literal(const char* text) {
    run_state.expr_value = 0;
    const char quote = text[0];
    if (quote != '\'' && quote != '"') return false;
    const size_t length = strlen(text);
    if (length < 2 || length > MAX_CHAR_CONSTANT || text[length - 1] != quote) return false;
    uint64_t value = 0;
    const size_t inner = length - 2;
    for (size_t i = 0; i < inner; ++i) {
        // Single quotes put the first character highest, double quotes lowest.
        const size_t at = quote == '\'' ? 1 + i : length - 2 - i;
        value = (value << 8) | static_cast<unsigned char>(text[at]);
    }
    run_state.expr_value = static_cast<int64_t>(value);
    run_state.expr_type = classify_immediate(run_state.expr_value);
    return true;
}

// ---- reals ----

bool parse_real_literal(const char* text) {
    memset(run_state.float_immediate, 0, sizeof run_state.float_immediate);
    run_state.float_size = 0;
    switch (text[0]) {
        case '!':
            run_state.float_size = 4;
            run_state.expr_type = CLASS_REAL4 | CLASS_IMM;
            break;
        case '#':
            run_state.float_size = 8;
            run_state.expr_type = CLASS_REAL8 | CLASS_IMM;
            break;
        case '@':
            run_state.float_size = 10;
            run_state.expr_type = CLASS_REAL10 | CLASS_IMM;
            break;
        default: return false;
    }
    const char* p = text + 1;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return false;
    return convert_float_constant(p, negative, run_state.float_immediate, run_state.float_size);
}

bool convert_float_constant(const char* text, bool negative, uint8_t* out, int size) {
    switch (size) {
        case 4: return build_single(text, negative, out);
        case 8: return build_double(text, negative, out);
        case 10: return build_extended(text, negative, out);
        default: fail_internal("real constant of an unknown size"); return false;
    }
}

bool decimal_to_mantissa96(const char* text, Mantissa96* m, int32_t* x) {
    *m = {};
    *x = 0;

    // 1. Up to 28 significant digits of the fraction F = 0.d1d2..., and the
    //    decimal exponent: the value is F * 10^d.
    uint8_t digits[MAX_SIGNIFICANT_DIGITS];
    int count = 0;
    int64_t d = 0;
    bool point = false;
    bool nonzero = false;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        if (c == 'E' || c == 'e') {
            d += read_decimal_exponent(p + 1);
            break;
        }
        if (c == '.') {
            if (point) {
                report_error(ERR_TOO_MANY_PERIODS);
                return false;
            }
            point = true;
        } else if (c == '0' && !nonzero) {
            if (point) --d;
        } else if (c >= '0' && c <= '9') {
            nonzero = true;
            if (count < MAX_SIGNIFICANT_DIGITS) digits[count++] = static_cast<uint8_t>(c - '0');
            if (!point) ++d;
        } else {
            report_error(ERR_INVALID_REAL_CHAR);
            return false;
        }
    }
    if (!nonzero) return true;

    // 2. F to binary by repeated doubling, most significant bit first. Leading
    //    zero bits lower the exponent instead, so m comes out normalised.
    int placed = 0;
    int32_t exponent = 0;
    while (placed < MANTISSA_BITS) {
        while (count > 0 && digits[count - 1] == 0) --count;
        if (count == 0) break;
        int carry = 0;
        for (int i = count - 1; i >= 0; --i) {
            int v = digits[i] * 2 + carry;
            carry = v >= 10;
            if (carry) v -= 10;
            digits[i] = static_cast<uint8_t>(v);
        }
        if (placed == 0 && carry == 0) {
            --exponent;
            continue;
        }
        if (carry) set_mantissa_bit(m, MANTISSA_BITS - 1 - placed);
        ++placed;
    }

    // 3. Scale by 10^d, square-and-multiply with ten or one tenth.
    if (d > DECIMAL_EXPONENT_LIMIT) {
        *x = OVERFLOW_EXPONENT;
        return true;
    }
    if (d < -DECIMAL_EXPONENT_LIMIT) {
        *m = {};
        return true;
    }
    Mantissa96 factor = d > 0 ? Mantissa96{{0xA000, 0, 0, 0, 0, 0}}
                              : Mantissa96{{0xCCCC, 0xCCCC, 0xCCCC, 0xCCCC, 0xCCCC, 0xCCCC}};
    int32_t factor_exponent = d > 0 ? 4 : -3;
    for (int32_t n = static_cast<int32_t>(d > 0 ? d : -d); n != 0; n >>= 1) {
        if (n & 1) exponent += factor_exponent + mul_mantissa96(m, &factor);
        const Mantissa96 square = factor;
        factor_exponent = 2 * factor_exponent + mul_mantissa96(&factor, &square);
    }
    *x = exponent;
    return true;
}

int mul_mantissa96(Mantissa96* a, const Mantissa96* b) {
    // Column sums of 16-bit products, least significant column first; each
    // column holds at most six products, well inside 64 bits.
    uint64_t columns[12] = {};
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            columns[i + j] += static_cast<uint64_t>(a->words[5 - i]) * b->words[5 - j];
        }
    }
    uint16_t product[12];  // least significant word first
    uint64_t carry = 0;
    for (int k = 0; k < 12; ++k) {
        const uint64_t v = columns[k] + carry;
        product[k] = static_cast<uint16_t>(v);
        carry = v >> 16;
    }
    if (product[11] & 0x8000) {
        for (int i = 0; i < 6; ++i) a->words[i] = product[11 - i];
        return 0;
    }
    // Bits 190..95: one place to the left, the next lower bit brought in.
    for (int i = 0; i < 6; ++i) {
        const int k = 11 - i;
        a->words[i] = static_cast<uint16_t>((product[k] << 1) | (product[k - 1] >> 15));
    }
    return -1;
}

bool build_single(const char* text, bool negative, uint8_t* out) {
    RoundedReal r;
    if (!round_to_format(text, SINGLE_FORMAT, &r)) return false;
    pack_binary(r, SINGLE_FORMAT, negative, out, 4);
    return true;
}

bool build_double(const char* text, bool negative, uint8_t* out) {
    RoundedReal r;
    if (!round_to_format(text, DOUBLE_FORMAT, &r)) return false;
    pack_binary(r, DOUBLE_FORMAT, negative, out, 8);
    return true;
}

bool build_extended(const char* text, bool negative, uint8_t* out) {
    RoundedReal r;
    if (!round_to_format(text, EXTENDED_FORMAT, &r)) return false;
    // Bytes 0-7 the significand with its explicit integer bit, bytes 8-9 the
    // biased exponent with the sign in bit 15.
    uint64_t significand = 0;
    uint16_t top = 0;
    if (!r.zero) {
        significand = r.significand;
        top = static_cast<uint16_t>(r.biased_exponent | (negative ? 0x8000u : 0u));
    }
    for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(significand >> (8 * i));
    out[8] = static_cast<uint8_t>(top);
    out[9] = static_cast<uint8_t>(top >> 8);
    return true;
}
