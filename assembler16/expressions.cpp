// expressions.cpp: the constant operands: numbers (decimal, hexadecimal
// with H, binary with B), $ and ?, character constants, parenthesised
// expressions evaluated strictly from left to right, OFFSET and SIZEOF.
//
// Each reader works on symbols.lookup_text and answers in found_flag; one
// that does not recognise the text leaves it as it was, except that a failed
// expression leaves the term at which it stopped there, for the classifier's
// later steps. A value not yet known in pass 1 is stood in by one that gives
// the statement the same size in both passes.
#include "expressions.h"

#include <cstring>

#include "encoder.h"
#include "errors.h"
#include "messages.h"
#include "splitter.h"
#include "state.h"
#include "symbols.h"

namespace qvasm16 {

namespace {

constexpr uint32_t DECIMAL_LIMIT = 0x19999998;  // the most a decimal literal may hold before another digit
constexpr uint32_t FORWARD_STAND_IN = 0x100;    // an expression with a name not yet defined, in pass 1
constexpr uint32_t OPERATOR_TERM_LIMIT = 0x10000;  // *, /, < and > take terms below this
constexpr char OPERATORS[] = "+-*/|^&<>)";

bool recognised(bool yes) {
    operands.found_flag = yes ? FOUND : NOT_FOUND;
    return yes;
}

bool set_number(uint32_t value) {
    operands.number_value = value;
    operands.number_type = constant_class(value);
    return recognised(true);
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hexadecimal digits from `p` up to (not including) `end`; at least one.
bool read_hex(const char* p, const char* end, uint32_t* value) {
    if (p == end) return false;
    uint32_t v = 0;
    for (; p < end; ++p) {
        int digit = hex_digit(*p);
        if (digit < 0 || (v & 0xF0000000u) != 0) return false;
        v = (v << 4) | static_cast<uint32_t>(digit);
    }
    *value = v;
    return true;
}

// Binary digits and '_' separators from `p` up to `end`; at least one digit.
bool read_binary(const char* p, const char* end, uint32_t* value) {
    uint32_t v = 0;
    bool digits = false;
    for (; p < end; ++p) {
        if (*p == '_') continue;
        if ((*p != '0' && *p != '1') || (v & 0x80000000u) != 0) return false;
        v = (v << 1) | static_cast<uint32_t>(*p - '0');
        digits = true;
    }
    *value = v;
    return digits;
}

// Decimal digits from `p` to the end of the text; at least one.
bool read_decimal(const char* p, uint32_t* value) {
    if (*p == 0) return false;
    uint32_t v = 0;
    for (bool first = true; *p; ++p, first = false) {
        if (*p < '0' || *p > '9') return false;
        if (!first && v > DECIMAL_LIMIT) return false;
        v = v * 10 + static_cast<uint32_t>(*p - '0');
    }
    *value = v;
    return true;
}

// The argument of OFFSET and SIZEOF: operand 2's field while operand 1 is
// classified (the splitter put the word after the keyword there), else the
// next token of the line. False when there is none.
bool read_keyword_argument(char* argument) {
    if (operands.classifying_op1) {
        std::strcpy(argument, fields.operand2_field);
        return argument[0] != 0;
    }
    if (!next_token()) {
        argument[0] = 0;
        return false;
    }
    std::strcpy(argument, operands.token_buffer);
    return true;
}

// The value of one expression term in lookup_text: a character constant, a
// number or a symbol of any kind.
bool term_value(uint32_t* value) {
    if (parse_char_constant(value)) return true;
    if (parse_number()) {
        *value = operands.number_value;
        return true;
    }
    find_symbol();
    if (operands.found_flag != FOUND) return false;
    *value = symbol_value();
    return true;
}

// Applies `op` to the accumulator; false when the term does not suit the
// operator (a zero divisor, a term of 10000h or more after *, /, < or >).
bool apply_operator(char op, uint32_t* accumulator, uint32_t term) {
    uint32_t a = *accumulator;
    if (op == '*' || op == '/' || op == '<' || op == '>') {
        if (term >= OPERATOR_TERM_LIMIT) return false;
        if (op == '/' && term == 0) return false;
    }
    uint16_t remainder = 0;
    switch (op) {
        case '+': a += term; break;
        case '-': a -= term; break;
        case '|': a |= term; break;
        case '^': a ^= term; break;
        case '&': a &= term; break;
        case '*': a = mul32_by16(a, static_cast<uint16_t>(term)); break;
        case '/': a = div32_by16(a, static_cast<uint16_t>(term), &remainder); break;
        case '<': a = term >= 32 ? 0 : a << term; break;
        case '>': a = term >= 32 ? 0 : a >> term; break;
        default: break;
    }
    *accumulator = a;
    return true;
}

}  // namespace

uint16_t constant_class(uint32_t value) {
    uint16_t type = CLASS_IMM;
    if (value == 1) type |= CLASS_NONE;
    uint16_t high = static_cast<uint16_t>(value >> 16);
    int16_t low = static_cast<int16_t>(value & 0xFFFF);
    if (high == 0 || high == 0xFFFF) {
        if (low >= -128 && low <= 127) type |= CLASS_SIMM8;
        if (low >= -128 && low <= 255) type |= CLASS_IMM8;
    }
    return type;
}

bool parse_number() {
    const char* text = symbols.lookup_text;
    size_t length = std::strlen(text);
    if (length == 0) return recognised(false);
    if (text[0] == '$') {
        operands.number_value = pass.location_counter;
        operands.number_type = CLASS_IMM;
        return recognised(true);
    }
    if (text[0] == '?') {
        operands.number_value = 0;
        operands.number_type = CLASS_SIMM8 | CLASS_IMM8 | CLASS_IMM;
        return recognised(true);
    }
    const char* end = text + length - 1;  // the suffix letter
    uint32_t value = 0;
    bool negative = false;
    if (*end == 'H') {
        const char* p = text;
        if (*p == '+' || *p == '-') {
            negative = *p == '-';
            ++p;
        } else if (*p < '0' || *p > '9') {
            return recognised(false);
        }
        if (!read_hex(p, end, &value)) return recognised(false);
    } else if (*end == 'B') {
        if (!read_binary(text, end, &value)) return recognised(false);
    } else {
        const char* p = text;
        if (*p == '+' || *p == '-') {
            negative = *p == '-';
            ++p;
        }
        if (!read_decimal(p, &value)) return recognised(false);
    }
    if (negative) value = 0u - value;
    return set_number(value);
}

bool parse_char_constant(uint32_t* value) {
    const char* text = symbols.lookup_text;
    char quote = text[0];
    if (quote != '\'' && quote != '"') return recognised(false);
    uint32_t v = 0;
    int count = 0;
    const char* p = text + 1;
    for (; *p && *p != quote; ++p) {
        if (++count > 4) return recognised(false);
        v = (v << 8) | static_cast<uint8_t>(*p);
    }
    if (*p != quote) return recognised(false);
    *value = v;
    return recognised(true);
}

bool eval_expression() {
    char* text = symbols.lookup_text;
    bool negate = false;
    if (text[0] == '-' && text[1] == '(') {
        negate = true;
    } else if (text[0] != '(') {
        return recognised(false);
    }
    char expression[FIELD_SIZE];
    std::strcpy(expression, text + (negate ? 2 : 1));
    squeeze_blanks(expression);

    uint32_t accumulator = 0;
    char pending = '+';
    const char* p = expression;
    for (;;) {
        // The term: up to the next operator; a leading '-' is its sign.
        const char* start = p;
        if (*p == '-') ++p;
        while (*p && !std::strchr(OPERATORS, *p)) ++p;
        size_t length = static_cast<size_t>(p - start);
        bool complement = length > 0 && start[0] == '~';
        if (complement) {
            ++start;
            --length;
        }
        std::memcpy(text, start, length);
        text[length] = 0;
        uint32_t term = 0;
        if (!term_value(&term)) {
            if (pass.current_pass == 1) {
                operands.number_value = FORWARD_STAND_IN;
                operands.number_type = CLASS_IMM;
                line.stand_in_used = 1;
                return recognised(true);
            }
            return recognised(false);  // lookup_text holds the term
        }
        if (complement) term = ~term;
        if (!apply_operator(pending, &accumulator, term)) {
            // Taken as 0 in both passes, so the statement keeps its size.
            report_error(MSG_DIVISION_OVERFLOW, true);
            accumulator = 0;
            break;
        }
        if (*p == 0) {
            report_error(MSG_SYNTAX, true);  // no closing ')'
            break;
        }
        pending = *p++;
        if (pending == ')') break;
    }
    if (negate) accumulator = 0u - accumulator;
    return set_number(accumulator);
}

bool eval_offset() {
    if (!equal_nocase(symbols.lookup_text, "OFFSET")) return recognised(false);
    char argument[FIELD_SIZE];
    if (read_keyword_argument(argument) && !operands.classifying_op1) {
        std::strcpy(operands.token_buffer, argument);
        expand_anonymous_label();
        std::strcpy(argument, operands.token_buffer);
    }
    take_segment_override(argument);
    // A label pass 1 knows already gives its address there too (an EQU of it
    // keeps it); only a name not yet defined takes the stand-in 0.
    uint32_t value = 0;
    std::strcpy(symbols.lookup_text, argument);
    find_symbol();
    if (operands.found_flag == FOUND && (symbol_class() & (CLASS_NEAR | CLASS_MEM))) {
        value = symbol_value() & 0xFFFF;
    } else if (pass.current_pass == 2) {
        report_error(MSG_TYPE_ILLEGAL);
    } else {
        line.stand_in_used = 1;
    }
    operands.number_value = value;
    operands.number_type = CLASS_IMM;
    return recognised(true);
}

bool eval_sizeof() {
    if (!equal_nocase(symbols.lookup_text, "SIZEOF")) return recognised(false);
    char argument[FIELD_SIZE];
    read_keyword_argument(argument);
    char keeper[FIELD_SIZE];
    std::strcpy(keeper, symbols.lookup_text);
    std::strcpy(symbols.lookup_text, argument);
    find_symbol();
    if (operands.found_flag == FOUND && (symbols.attributes[symbols.current_symbol] & ATTR_STRUCT))
        return set_number(symbol_value());
    static constexpr struct {
        const char* name;
        uint32_t size;
    } keywords[] = {{"BYTE", 1}, {"WORD", 2}, {"DWORD", 4}, {"FWORD", 6}, {"QWORD", 8}};
    for (const auto& keyword : keywords)
        if (equal_nocase(argument, keyword.name)) return set_number(keyword.size);
    report_error(MSG_OPERAND_NEEDS_SIZE);
    std::strcpy(symbols.lookup_text, keeper);
    return recognised(false);
}

uint32_t mul32_by16(uint32_t value, uint16_t factor) { return value * static_cast<uint32_t>(factor); }

uint32_t div32_by16(uint32_t value, uint16_t divisor, uint16_t* remainder) {
    *remainder = static_cast<uint16_t>(value % divisor);
    return value / divisor;
}

}  // namespace qvasm16
