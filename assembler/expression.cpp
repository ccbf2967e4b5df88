// expression.cpp: the expression engine behind every operand that begins
// with "(".
//
// Entry points: evaluate_paren_expression (the operand step) and
// evaluate_expression (a text to an integer or real ExprValue). The text is
// split into tokens (tokenize_expression, numbers by scan_number), one
// rewrite pass settles the minus signs and the adjacent operands, and a
// recursive-descent parser evaluates the tokens as it reads them
// (reduce_expression). All working memory of one evaluation comes from one
// BlockChain, freed before evaluate_expression returns.
//
// The grammar, loosest binding first. Every level groups from the right
// (a op b op c is a op (b op c)), so 100/10/2 is 20, 2**3**2 is 512 and
// 1<<2<<3 is 65536; the precedences are those of operator_precedence:
//
//   expression := logical
//   logical    := bit_or   [ ("&&" | "||") logical ]             4
//   bit_or     := bit_and  [ ("|" | "^") bit_or ]                5
//   bit_and    := equality [ "&" bit_and ]                       6
//   equality   := relation [ ("=" | "==" | "!=") equality ]      7
//   relation   := shift    [ ("<" | ">" | "<=" | ">=") relation ] 8
//   shift      := sum      [ ("<<" | ">>") shift ]               9
//   sum        := product  [ ("+" | "-") sum ]                  10
//   product    := power    [ ("*" | "/" | "%") product ]        11
//   power      := prefixed [ "**" power ]                       12
//   prefixed   := ("-" | "!" | "~") prefixed | adjacent          13
//   adjacent   := operand [ adjacent ]                          14 (multiplies)
//   operand    := function expression | primary
//   primary    := number | symbol | "$" | "?" | 'chars' | SIZEOF(type)
//               | "(" expression ")"
//
// A function binds loosest of all: it takes everything after it up to the
// ")" of its group, so (SIN(0)+1) is sin(1). Before parsing, a binary minus
// in front of a number is folded into the number and one in front of "(" into
// a prefix minus, both turning the operator into "+": 10-3-2 is then
// 10+(-3+-2), which right grouping leaves correct. A binary minus remains
// only in front of a function, a prefix operator or an unresolved name.
// Adjacent operands multiply, as in 2(3+4) and (1+2)(3+4), but two values in
// a row, such as 1 2 or 2LABEL, are a syntax error.
#include "expression.h"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "errors.h"
#include "literals.h"
#include "messages.h"
#include "omf.h"
#include "state.h"
#include "struct_operands.h"
#include "symbols.h"

namespace {

constexpr int64_t UNDEFINED_PASS1_VALUE = 0x100;  // a name not yet defined, in pass 1
// Deeper nesting of groups and prefix operators than any operand field can
// hold is refused, which bounds the parser's recursion.
constexpr int MAX_NESTING = 2048;

// Character classes of expr_char_class.
enum ExprCharClass : uint8_t {
    CHAR_OPEN = 0,
    CHAR_CLOSE = 1,
    CHAR_QUOTE = 2,
    CHAR_DIGIT = 3,  // 0-9 and .
    CHAR_NAME = 4,   // A-Z a-z _ @
    CHAR_PLUS = 5,
    CHAR_MINUS = 6,
    CHAR_STAR = 7,
    CHAR_SLASH = 9,
    CHAR_PERCENT = 10,
    CHAR_AMPERSAND = 14,
    CHAR_BAR = 15,
    CHAR_CARET = 16,
    CHAR_EQUAL = 17,
    CHAR_LESS = 19,
    CHAR_GREATER = 20,
    CHAR_DOLLAR = 25,
    CHAR_QUESTION = 26,
    CHAR_EXCLAMATION = 29,
    CHAR_TILDE = 30,
    CHAR_OTHER = 32,
    CHAR_BLANK = 33,
};

// Token kinds.
enum ExprTokenKind : uint8_t {
    TOKEN_OPEN = 0,
    TOKEN_CLOSE = 1,
    TOKEN_VALUE = 3,
    TOKEN_UNRESOLVED = 4,  // a name unknown in the final pass
    TOKEN_ADD = 5,
    TOKEN_SUBTRACT = 6,
    TOKEN_MULTIPLY = 7,
    TOKEN_ADJACENT = 8,  // inserted between adjacent operands
    TOKEN_DIVIDE = 9,
    TOKEN_REMAINDER = 10,
    TOKEN_POWER = 11,
    TOKEN_LOGICAL_AND = 12,
    TOKEN_LOGICAL_OR = 13,
    TOKEN_AND = 14,
    TOKEN_OR = 15,
    TOKEN_XOR = 16,
    TOKEN_EQUAL = 17,
    TOKEN_NOT_EQUAL = 18,
    TOKEN_LESS = 19,
    TOKEN_GREATER = 20,
    TOKEN_LESS_EQUAL = 21,
    TOKEN_GREATER_EQUAL = 22,
    TOKEN_SHIFT_LEFT = 23,
    TOKEN_SHIFT_RIGHT = 24,
    TOKEN_NEGATE = 27,
    TOKEN_FUNCTION = 28,
    TOKEN_NOT = 29,
    TOKEN_COMPLEMENT = 30,
};

struct ExprToken {
    ExprToken* next;         // the following token; none after the last
    int64_t value;           // integer value of a value token
    double real;             // real value of a value token
    uint8_t is_real;         // 1: `real` counts
    uint8_t kind;            // ExprTokenKind
    uint8_t function_index;  // index into expr_function_names
    const char* name_begin;  // identifier text
    const char* name_end;
    ValueRef ref;       // the label or external a value token stands for
    int32_t ref_count;  // 1 for it, -1 for it negated, 0 for a number
};

constexpr int FUNCTION_COUNT = 14;
// clang-format off
constexpr const char* expr_function_names[FUNCTION_COUNT] = {
    "acos", "asin", "atan", "cos", "cosh", "exp", "ln",
    "log",  "sin",  "sinh", "sqr", "sqrt", "tan", "tanh",
};
// clang-format on

enum ExprFunction : uint8_t {
    FN_ACOS,
    FN_ASIN,
    FN_ATAN,
    FN_COS,
    FN_COSH,
    FN_EXP,
    FN_LN,
    FN_LOG,
    FN_SIN,
    FN_SINH,
    FN_SQR,
    FN_SQRT,
    FN_TAN,
    FN_TANH,
};

// ---- working memory ----

// One heap block: its successor, then the data.
struct alignas(std::max_align_t) BlockHeader {
    BlockHeader* next;
};

struct BlockChain {
    BlockHeader* first;
};

BlockChain new_block_chain() { return BlockChain{nullptr}; }

void* block_chain_alloc(BlockChain* chain, size_t size) {
    auto* block = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
    if (block == nullptr) return nullptr;
    block->next = chain->first;
    chain->first = block;
    return block + 1;
}

void free_block_chain(BlockChain* chain) {
    while (chain->first != nullptr) {
        BlockHeader* next = chain->first->next;
        std::free(chain->first);
        chain->first = next;
    }
}

ExprToken* new_token(BlockChain* chain, uint8_t kind) {
    auto* token = static_cast<ExprToken*>(block_chain_alloc(chain, sizeof(ExprToken)));
    if (token != nullptr) *token = ExprToken{nullptr, 0, 0.0, 0, kind, 0, nullptr, nullptr, ValueRef{}, 0};
    return token;
}

// A NUL-terminated copy of [begin, begin + length) in the chain.
char* copy_text(BlockChain* chain, const char* begin, size_t length) {
    auto* copy = static_cast<char*>(block_chain_alloc(chain, length + 1));
    if (copy != nullptr) {
        memcpy(copy, begin, length);
        copy[length] = '\0';
    }
    return copy;
}

// ---- characters and tokens ----

uint8_t expr_char_class[256];  // character classes of the expression tokenizer
bool expr_char_classes_built;  // expr_char_class has been filled (once per process)
bool symbol_math_reported;     // 37h was given for the expression being evaluated (cleared by each)

void init_expr_char_classes() {
    for (int c = 0; c < 256; ++c) {
        uint8_t cls = CHAR_OTHER;
        if (c >= '0' && c <= '9') {
            cls = CHAR_DIGIT;
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '@') {
            cls = CHAR_NAME;
        } else {
            switch (c) {
                case '(': cls = CHAR_OPEN; break;
                case ')': cls = CHAR_CLOSE; break;
                case '\'': cls = CHAR_QUOTE; break;
                case '.': cls = CHAR_DIGIT; break;
                case '+': cls = CHAR_PLUS; break;
                case '-': cls = CHAR_MINUS; break;
                case '*': cls = CHAR_STAR; break;
                case '/': cls = CHAR_SLASH; break;
                case '%': cls = CHAR_PERCENT; break;
                case '&': cls = CHAR_AMPERSAND; break;
                case '|': cls = CHAR_BAR; break;
                case '^': cls = CHAR_CARET; break;
                case '=': cls = CHAR_EQUAL; break;
                case '<': cls = CHAR_LESS; break;
                case '>': cls = CHAR_GREATER; break;
                case '$': cls = CHAR_DOLLAR; break;
                case '?': cls = CHAR_QUESTION; break;
                case '!': cls = CHAR_EXCLAMATION; break;
                case '~': cls = CHAR_TILDE; break;
                case ' ':
                case '\t':
                case '\n':
                case '\v':
                case '\f':
                case '\r': cls = CHAR_BLANK; break;
                default: break;
            }
        }
        expr_char_class[c] = cls;
    }
    expr_char_classes_built = true;
}

uint8_t char_class(char c) { return expr_char_class[static_cast<unsigned char>(c)]; }

bool equal_nocase_n(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The value of a digit in `radix` (either case), or -1.
int digit_in_radix(char c, int radix) {
    int v = 99;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    return v < radix ? v : -1;
}

// Reads the digits of `radix` (and "_" where allowed) at *p; false when the
// value outgrows 64 bits. *p is left at the first other character.
bool scan_digits(const char** p, int radix, bool underscores, uint64_t* value, int* count) {
    uint64_t v = 0;
    int n = 0;
    const char* q = *p;
    for (;; ++q) {
        if (*q == '_' && underscores) continue;
        const int d = digit_in_radix(*q, radix);
        if (d < 0) break;
        if (radix == 10) {
            if (v > (UINT64_MAX - static_cast<uint64_t>(d)) / 10) return false;
            v = v * 10 + static_cast<uint64_t>(d);
        } else {
            const int width = radix == 2 ? 1 : radix == 8 ? 3 : 4;
            if ((v >> (64 - width)) != 0) return false;
            v = (v << width) | static_cast<uint64_t>(d);
        }
        ++n;
    }
    *p = q;
    *value = v;
    *count = n;
    return true;
}

// A number at *position (a digit or "."): 0x1F, 101B, 0FFH, 17O, 42 or 4.25.
bool scan_number(const char** position, ExprToken* token) {
    const char* p = *position;
    const char* run_end = p;
    while (isalnum(static_cast<unsigned char>(*run_end)) || *run_end == '_') ++run_end;
    if (run_end == p) return false;
    const char last = static_cast<char>(toupper(static_cast<unsigned char>(run_end[-1])));
    token->kind = TOKEN_VALUE;
    token->is_real = 0;
    uint64_t v = 0;
    int count = 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        if (!scan_digits(&p, 16, true, &v, &count) || count == 0) return false;
    } else if (last == 'B' || last == 'H' || last == 'O') {
        const int radix = last == 'B' ? 2 : last == 'H' ? 16 : 8;
        if (!scan_digits(&p, radix, true, &v, &count)) return false;
        if (*p != '\0') ++p;  // the suffix
    } else {
        if (!scan_digits(&p, 10, false, &v, &count)) return false;
        if (*p == '.') {
            // Each fraction digit adds digit * f, f going 0.1, 0.01, ...
            double real = static_cast<double>(v);
            double f = 0.1;
            for (++p; *p >= '0' && *p <= '9'; ++p) {
                real += (*p - '0') * f;
                f /= 10.0;
            }
            token->real = real;
            token->is_real = 1;
        }
    }
    token->value = static_cast<int64_t>(v);
    *position = p;
    return true;
}

// The operator at *p (class `cls`), one or two characters.
uint8_t scan_operator(const char** position, uint8_t cls) {
    const char* p = *position;
    const char next = p[1];
    uint8_t kind = cls;  // the one-character kinds equal their classes
    int length = 1;
    switch (cls) {
        case CHAR_STAR:
            if (next == '*') {
                kind = TOKEN_POWER;
                length = 2;
            }
            break;
        case CHAR_AMPERSAND:
            if (next == '&') {
                kind = TOKEN_LOGICAL_AND;
                length = 2;
            }
            break;
        case CHAR_BAR:
            if (next == '|') {
                kind = TOKEN_LOGICAL_OR;
                length = 2;
            }
            break;
        case CHAR_EQUAL:
            if (next == '=') length = 2;
            break;
        case CHAR_EXCLAMATION:
            if (next == '=') {
                kind = TOKEN_NOT_EQUAL;
                length = 2;
            }
            break;
        case CHAR_LESS:
            if (next == '=') {
                kind = TOKEN_LESS_EQUAL;
                length = 2;
            } else if (next == '<') {
                kind = TOKEN_SHIFT_LEFT;
                length = 2;
            }
            break;
        case CHAR_GREATER:
            if (next == '=') {
                kind = TOKEN_GREATER_EQUAL;
                length = 2;
            } else if (next == '>') {
                kind = TOKEN_SHIFT_RIGHT;
                length = 2;
            }
            break;
        default: break;
    }
    *position = p + length;
    return kind;
}

// An identifier: a function name, a symbol, SIZEOF(...) or an unknown name.
// `*position` is past the identifier (past SIZEOF's ")") afterwards.
uint16_t scan_identifier(BlockChain* chain, const char** position, ExprToken* token, bool* symbol_mark) {
    const char* begin = *position;
    const char* end = begin;
    while (char_class(*end) == CHAR_NAME || char_class(*end) == CHAR_DIGIT) ++end;
    const size_t length = static_cast<size_t>(end - begin);
    token->name_begin = begin;
    token->name_end = end;
    *position = end;

    for (int i = 0; i < FUNCTION_COUNT; ++i) {
        if (strlen(expr_function_names[i]) == length &&
            equal_nocase_n(expr_function_names[i], begin, length)) {
            token->kind = TOKEN_FUNCTION;
            token->function_index = static_cast<uint8_t>(i);
            return EXPR_OK;
        }
    }
    const char* name = copy_text(chain, begin, length);
    if (name == nullptr) return EXPR_NO_MEMORY;
    if (find_symbol(name)) {
        token->kind = TOKEN_VALUE;
        token->value = symbol_state.symbol_table[symbol_state.found_symbol].value;
        token->ref = symbol_value_ref(symbol_state.found_symbol);
        token->ref_count = token->ref.kind != REF_NONE;
        *symbol_mark = true;
        return EXPR_OK;
    }
    if (strcmp(name, "SIZEOF") == 0) {
        const char* close = strchr(end, ')');
        const char* stop = close != nullptr ? close + 1 : end + strlen(end);
        const char* sizeof_text = copy_text(chain, begin, static_cast<size_t>(stop - begin));
        if (sizeof_text == nullptr) return EXPR_NO_MEMORY;
        *position = stop;
        token->kind = TOKEN_UNRESOLVED;
        if (evaluate_sizeof(sizeof_text)) {
            token->kind = TOKEN_VALUE;
            token->value = run_state.expr_value;
        }
        return EXPR_OK;
    }
    if (run_state.current_pass == PASS_1) {
        token->kind = TOKEN_VALUE;
        token->value = UNDEFINED_PASS1_VALUE;
    } else {
        token->kind = TOKEN_UNRESOLVED;
    }
    return EXPR_OK;
}

// A character constant 'ABC': up to 8 characters, the first one highest.
// An unclosed or longer constant is 0. `*position` is past it afterwards.
void scan_char_constant(const char** position, ExprToken* token) {
    const char* begin = *position;
    const char* close = strchr(begin + 1, '\'');
    const char* stop = close != nullptr ? close + 1 : begin + strlen(begin);
    uint64_t v = 0;
    if (close != nullptr && stop - begin <= 10) {
        for (const char* c = begin + 1; c < close; ++c) v = (v << 8) | static_cast<unsigned char>(*c);
    }
    token->kind = TOKEN_VALUE;
    token->value = static_cast<int64_t>(v);
    *position = stop;
}

// Splits the text at *position into a token list, one token per operator,
// value or name.
uint16_t tokenize_expression(BlockChain* chain, const char** position, ExprToken** list) {
    const char* p = *position;
    // One token per character at most.
    const size_t capacity = strlen(p) + 1;
    auto* tokens = static_cast<ExprToken*>(block_chain_alloc(chain, capacity * sizeof(ExprToken)));
    if (tokens == nullptr) return EXPR_NO_MEMORY;
    size_t count = 0;
    bool operator_mark = false;
    bool symbol_mark = false;
    *list = nullptr;
    ExprToken* last = nullptr;

    while (*p != '\0') {
        const uint8_t cls = char_class(*p);
        if (cls == CHAR_BLANK) {
            ++p;
            continue;
        }
        ExprToken* token = &tokens[count];
        *token = ExprToken{nullptr, 0, 0.0, 0, 0, 0, nullptr, nullptr, ValueRef{}, 0};
        switch (cls) {
            case CHAR_OPEN:
            case CHAR_CLOSE:
            case CHAR_PLUS:
            case CHAR_MINUS:
                token->kind = cls;
                ++p;
                break;
            case CHAR_STAR:
            case CHAR_SLASH:
            case CHAR_PERCENT:
            case CHAR_AMPERSAND:
            case CHAR_BAR:
            case CHAR_CARET:
            case CHAR_EQUAL:
            case CHAR_LESS:
            case CHAR_GREATER:
            case CHAR_EXCLAMATION:
            case CHAR_TILDE:
                token->kind = scan_operator(&p, cls);
                operator_mark = true;
                break;
            case CHAR_QUOTE: scan_char_constant(&p, token); break;
            case CHAR_DIGIT:
                if (!scan_number(&p, token)) return EXPR_SYNTAX_ERROR;
                break;
            case CHAR_DOLLAR:
                token->kind = TOKEN_VALUE;
                token->value = *pass_switches.current_counter;
                token->ref = location_value_ref();
                token->ref_count = token->ref.kind != REF_NONE;
                ++p;
                break;
            case CHAR_QUESTION:
                token->kind = TOKEN_VALUE;
                ++p;
                break;
            case CHAR_NAME: {
                const uint16_t code = scan_identifier(chain, &p, token, &symbol_mark);
                if (code != EXPR_OK) return code;
                break;
            }
            default: return EXPR_SYNTAX_ERROR;
        }
        if (last == nullptr)
            *list = token;
        else
            last->next = token;
        last = token;
        ++count;
    }
    if (operator_mark && symbol_mark && object_state.memory_model == MODEL_SMALL) {
        report_error(PASS_SEL_FINAL | ERR_SYMBOL_MATH_IN_OBJ);
        symbol_math_reported = true;
    }
    *position = p;
    return EXPR_OK;
}

int operator_precedence(const ExprToken* token) {
    switch (token->kind) {
        case TOKEN_OPEN:
        case TOKEN_CLOSE: return 1;
        case TOKEN_FUNCTION: return 2;
        case TOKEN_LOGICAL_AND:
        case TOKEN_LOGICAL_OR: return 4;
        case TOKEN_OR:
        case TOKEN_XOR: return 5;
        case TOKEN_AND: return 6;
        case TOKEN_EQUAL:
        case TOKEN_NOT_EQUAL: return 7;
        case TOKEN_LESS:
        case TOKEN_GREATER:
        case TOKEN_LESS_EQUAL:
        case TOKEN_GREATER_EQUAL: return 8;
        case TOKEN_SHIFT_LEFT:
        case TOKEN_SHIFT_RIGHT: return 9;
        case TOKEN_ADD:
        case TOKEN_SUBTRACT: return 10;
        case TOKEN_MULTIPLY:
        case TOKEN_DIVIDE:
        case TOKEN_REMAINDER: return 11;
        case TOKEN_POWER: return 12;
        case TOKEN_NEGATE:
        case TOKEN_NOT:
        case TOKEN_COMPLEMENT: return 13;
        case TOKEN_ADJACENT: return 14;
        default: return 0;  // values and unresolved names
    }
}

// ---- arithmetic ----

// A real taken as an integer: truncated toward zero to 32 bits and
// sign-extended; out of range or not a number gives -2^31.
int64_t real_to_int32(double r) {
    if (!(r > -2147483649.0 && r < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(r);
}

// The same to 64 bits, for the integer quotient; out of range gives -2^63.
int64_t real_to_int64(double r) {
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<int64_t>(r);
}

int64_t as_integer(const ExprValue& v) { return v.is_real ? real_to_int32(v.real) : v.value; }

double as_double(const ExprValue& v) { return v.is_real ? v.real : static_cast<double>(v.value); }

ExprValue integer_value(int64_t v) { return ExprValue{v, 0.0, 0, ValueRef{}, 0, false}; }

ExprValue real_value(double r) { return ExprValue{0, r, 1, ValueRef{}, 0, false}; }

// The address a result holds: a sum or difference keeps count of the
// label's address (the difference of two labels of one segment is a plain
// number); any other operator on an address leaves one that no fixup can
// give.
void combine_refs(uint8_t kind, const ExprValue& a, const ExprValue& b, ExprValue* result) {
    result->ref = ValueRef{};
    result->ref_count = 0;
    result->ref_mixed = a.ref_mixed || b.ref_mixed;
    if (a.ref_count == 0 && b.ref_count == 0) return;
    bool same =
        a.ref_count == 0 || b.ref_count == 0 || (a.ref.kind == b.ref.kind && a.ref.index == b.ref.index);
    if ((kind != TOKEN_ADD && kind != TOKEN_SUBTRACT) || !same) {
        result->ref_mixed = true;
        return;
    }
    result->ref = a.ref_count != 0 ? a.ref : b.ref;
    result->ref_count = kind == TOKEN_ADD ? a.ref_count + b.ref_count : a.ref_count - b.ref_count;
}

// 64-bit arithmetic that wraps instead of overflowing.
int64_t wrap(uint64_t v) { return static_cast<int64_t>(v); }

int64_t negate_integer(int64_t v) { return wrap(0 - static_cast<uint64_t>(v)); }

bool is_binary_operator(uint8_t kind) { return (kind >= TOKEN_ADD && kind <= TOKEN_SHIFT_RIGHT); }

bool is_prefix_operator(uint8_t kind) {
    return kind == TOKEN_NEGATE || kind == TOKEN_NOT || kind == TOKEN_COMPLEMENT || kind == TOKEN_FUNCTION;
}

bool compare(uint8_t kind, const ExprValue& a, const ExprValue& b) {
    if (!a.is_real && !b.is_real) {
        const int64_t x = a.value;
        const int64_t y = b.value;
        switch (kind) {
            case TOKEN_EQUAL: return x == y;
            case TOKEN_NOT_EQUAL: return x != y;
            case TOKEN_LESS: return x < y;
            case TOKEN_GREATER: return x > y;
            case TOKEN_LESS_EQUAL: return x <= y;
            default: return x >= y;
        }
    }
    const double x = as_double(a);
    const double y = as_double(b);
    switch (kind) {
        case TOKEN_EQUAL: return x == y;
        case TOKEN_NOT_EQUAL: return x != y;
        case TOKEN_LESS: return x < y;
        case TOKEN_GREATER: return x > y;
        case TOKEN_LESS_EQUAL: return x <= y;
        default: return x >= y;
    }
}

// a = a op b, the value alone.
uint16_t apply_operator(uint8_t kind, ExprValue* a, const ExprValue& b) {
    const bool integers = !a->is_real && !b.is_real;
    switch (kind) {
        case TOKEN_ADD:
            *a = integers
                     ? integer_value(wrap(static_cast<uint64_t>(a->value) + static_cast<uint64_t>(b.value)))
                     : real_value(as_double(*a) + as_double(b));
            break;
        case TOKEN_SUBTRACT:
            *a = integers
                     ? integer_value(wrap(static_cast<uint64_t>(a->value) - static_cast<uint64_t>(b.value)))
                     : real_value(as_double(*a) - as_double(b));
            break;
        case TOKEN_MULTIPLY:
        case TOKEN_ADJACENT:
            *a = integers
                     ? integer_value(wrap(static_cast<uint64_t>(a->value) * static_cast<uint64_t>(b.value)))
                     : real_value(as_double(*a) * as_double(b));
            break;
        case TOKEN_DIVIDE: {
            const double divisor = as_double(b);
            if (divisor == 0.0) return EXPR_DIVIDE_BY_ZERO;
            const double quotient = as_double(*a) / divisor;
            *a = integers ? integer_value(real_to_int64(quotient)) : real_value(quotient);
            break;
        }
        case TOKEN_REMAINDER: {
            const int64_t x = as_integer(*a);
            const int64_t y = as_integer(b);
            if (y == 0) return EXPR_DIVIDE_BY_ZERO;
            *a = integer_value(y == -1 ? 0 : x % y);  // -2^63 % -1 has no 64-bit quotient
            break;
        }
        case TOKEN_POWER: *a = real_value(std::pow(as_double(*a), as_double(b))); break;
        case TOKEN_LOGICAL_AND: *a = integer_value(as_integer(*a) != 0 && as_integer(b) != 0); break;
        case TOKEN_LOGICAL_OR: *a = integer_value(as_integer(*a) != 0 || as_integer(b) != 0); break;
        case TOKEN_AND: *a = integer_value(as_integer(*a) & as_integer(b)); break;
        case TOKEN_OR: *a = integer_value(as_integer(*a) | as_integer(b)); break;
        case TOKEN_XOR: {
            const int64_t y = as_integer(b);
            if (y == 0) report_error(ERROR_DIAGNOSTIC | PASS_SEL_FINAL | ERR_XOR_BY_ZERO);
            *a = integer_value(as_integer(*a) ^ y);
            break;
        }
        case TOKEN_SHIFT_LEFT:
        case TOKEN_SHIFT_RIGHT: {
            const int64_t x = as_integer(*a);
            const int64_t y = as_integer(b);
            if (x == 0 || y == 0) report_error(ERROR_DIAGNOSTIC | PASS_SEL_FINAL | ERR_SHIFT_BY_ZERO);
            const int count = static_cast<int>(y & 63);
            *a = integer_value(kind == TOKEN_SHIFT_LEFT ? wrap(static_cast<uint64_t>(x) << count)
                                                        : x >> count);
            break;
        }
        default:  // the comparisons
            *a = integer_value(compare(kind, *a, b));
            break;
    }
    return EXPR_OK;
}

// a = a op b, with the address the result holds.
uint16_t apply_binary(uint8_t kind, ExprValue* a, const ExprValue& b) {
    ExprValue refs;
    combine_refs(kind, *a, b, &refs);
    const uint16_t code = apply_operator(kind, a, b);
    a->ref = refs.ref;
    a->ref_count = refs.ref_count;
    a->ref_mixed = refs.ref_mixed;
    return code;
}

double apply_function(uint8_t index, double x) {
    switch (index) {
        case FN_ACOS: return std::acos(x);
        case FN_ASIN: return std::asin(x);
        case FN_ATAN: return std::atan(x);
        case FN_COS: return std::cos(x);
        case FN_COSH: return std::cosh(x);
        case FN_EXP: return std::exp(x);
        case FN_LN: return std::log(x);
        case FN_LOG: return std::log10(x);
        case FN_SIN: return std::sin(x);
        case FN_SINH: return std::sinh(x);
        case FN_SQR: return x * x;
        case FN_SQRT: return std::sqrt(x);
        case FN_TAN: return std::tan(x);
        default: return std::tanh(x);
    }
}

// v = op v for a prefix operator or a function.
void apply_prefix(const ExprToken* op, ExprValue* v) {
    const bool had_ref = v->ref_count != 0 || v->ref_mixed;
    switch (op->kind) {
        case TOKEN_NEGATE:
            if (v->is_real)
                v->real = -v->real;
            else
                v->value = negate_integer(v->value);
            v->ref_count = -v->ref_count;
            return;
        case TOKEN_NOT: *v = integer_value(as_integer(*v) == 0); break;
        case TOKEN_COMPLEMENT: *v = integer_value(~as_integer(*v)); break;
        default: *v = real_value(apply_function(op->function_index, as_double(*v))); break;
    }
    // Not, complement and the functions of an address give no address.
    v->ref_mixed = had_ref;
}

// ---- the rewrite pass ----

bool ends_operand(uint8_t kind) {
    return kind == TOKEN_VALUE || kind == TOKEN_UNRESOLVED || kind == TOKEN_CLOSE;
}

bool starts_operand(uint8_t kind) {
    return kind == TOKEN_OPEN || kind == TOKEN_VALUE || kind == TOKEN_UNRESOLVED || kind == TOKEN_FUNCTION;
}

// Inserts a token of `kind` after `prev`.
bool insert_token(BlockChain* chain, ExprToken* prev, uint8_t kind) {
    ExprToken* token = new_token(chain, kind);
    if (token == nullptr) return false;
    token->next = prev->next;
    prev->next = token;
    return true;
}

// Settles each minus as prefix or binary, folds a binary minus into the
// number or group after it, and puts a multiplication between adjacent
// operands. Two values or two unknown names in a row are a syntax error.
uint16_t rewrite_tokens(BlockChain* chain, ExprToken* head) {
    for (ExprToken* prev = head; prev->next != nullptr; prev = prev->next) {
        ExprToken* token = prev->next;
        if (token->kind == TOKEN_SUBTRACT && !ends_operand(prev->kind)) token->kind = TOKEN_NEGATE;
        if (prev->kind == TOKEN_SUBTRACT) {
            if (token->kind == TOKEN_VALUE) {
                if (token->is_real)
                    token->real = -token->real;
                else
                    token->value = negate_integer(token->value);
                token->ref_count = -token->ref_count;
                prev->kind = TOKEN_ADD;
            } else if (token->kind == TOKEN_OPEN) {
                if (!insert_token(chain, prev, TOKEN_NEGATE)) return EXPR_NO_MEMORY;
                prev->kind = TOKEN_ADD;
                continue;  // the pair (minus, "(") has nothing more to settle
            }
        }
        if (ends_operand(prev->kind) && starts_operand(token->kind)) {
            if ((prev->kind == TOKEN_VALUE && token->kind == TOKEN_VALUE) ||
                (prev->kind == TOKEN_UNRESOLVED && token->kind == TOKEN_UNRESOLVED)) {
                return EXPR_SYNTAX_ERROR;
            }
            if (!insert_token(chain, prev, TOKEN_ADJACENT)) return EXPR_NO_MEMORY;
        }
    }
    return EXPR_OK;
}

// ---- the parser ----

struct ExprParser {
    const ExprToken* token;  // the next token to read
    int depth;               // groups and prefix operators open
};

uint16_t parse_binary(ExprParser* parser, int min_precedence, ExprValue* result);

// primary := value | "(" expression ")"
uint16_t parse_primary(ExprParser* parser, ExprValue* result) {
    const ExprToken* token = parser->token;
    if (token == nullptr) return EXPR_SYNTAX_ERROR;
    if (token->kind == TOKEN_VALUE) {
        *result = ExprValue{token->value, token->real, token->is_real, token->ref, token->ref_count, false};
        parser->token = token->next;
        return EXPR_OK;
    }
    if (token->kind != TOKEN_OPEN || parser->depth >= MAX_NESTING) return EXPR_SYNTAX_ERROR;
    ++parser->depth;
    parser->token = token->next;
    const uint16_t code = parse_binary(parser, 0, result);
    if (code != EXPR_OK) return code;
    if (parser->token == nullptr || parser->token->kind != TOKEN_CLOSE) return EXPR_SYNTAX_ERROR;
    parser->token = parser->token->next;
    --parser->depth;
    return EXPR_OK;
}

// prefixed := ("-" | "!" | "~") prefixed | function expression | primary.
// A prefix operator or function of precedence P takes as its operand
// everything that binds tighter than P.
uint16_t parse_prefixed(ExprParser* parser, ExprValue* result) {
    const ExprToken* op = parser->token;
    if (op == nullptr || !is_prefix_operator(op->kind)) return parse_primary(parser, result);
    if (parser->depth >= MAX_NESTING) return EXPR_SYNTAX_ERROR;
    ++parser->depth;
    parser->token = op->next;
    const uint16_t code = parse_binary(parser, operator_precedence(op) + 1, result);
    if (code != EXPR_OK) return code;
    apply_prefix(op, result);
    --parser->depth;
    return EXPR_OK;
}

// Every binary level of the grammar: an operand, then operators of at least
// `min_precedence`, each taking as its right operand all that follows at its
// own precedence or tighter (so equal precedences group from the right).
uint16_t parse_binary(ExprParser* parser, int min_precedence, ExprValue* result) {
    uint16_t code = parse_prefixed(parser, result);
    if (code != EXPR_OK) return code;
    while (parser->token != nullptr && is_binary_operator(parser->token->kind)) {
        const ExprToken* op = parser->token;
        const int precedence = operator_precedence(op);
        if (precedence < min_precedence) break;
        parser->token = op->next;
        ExprValue right;
        code = parse_binary(parser, precedence, &right);
        if (code != EXPR_OK) return code;
        code = apply_binary(op->kind, result, right);
        if (code != EXPR_OK) return code;
    }
    return EXPR_OK;
}

// Wraps the tokens in a group, rewrites them and evaluates them.
uint16_t reduce_expression(BlockChain* chain, ExprToken* list, ExprValue* result) {
    ExprToken* open = new_token(chain, TOKEN_OPEN);
    ExprToken* close = new_token(chain, TOKEN_CLOSE);
    if (open == nullptr || close == nullptr) return EXPR_NO_MEMORY;
    open->next = list;
    ExprToken* last = open;
    while (last->next != nullptr) last = last->next;
    last->next = close;

    uint16_t code = rewrite_tokens(chain, open);
    if (code != EXPR_OK) return code;
    ExprParser parser{open, 0};
    code = parse_primary(&parser, result);
    if (code != EXPR_OK) return code;
    return parser.token == nullptr ? EXPR_OK : EXPR_SYNTAX_ERROR;
}

}  // namespace

uint16_t evaluate_expression(const char* text, ExprValue* result) {
    if (!expr_char_classes_built) init_expr_char_classes();
    *result = ExprValue{0, 0.0, 0, ValueRef{}, 0, false};
    symbol_math_reported = false;
    BlockChain chain = new_block_chain();
    uint16_t code = EXPR_NO_MEMORY;
    const char* copy = copy_text(&chain, text, strlen(text));
    if (copy != nullptr) {
        const char* position = copy;
        ExprToken* list = nullptr;
        code = tokenize_expression(&chain, &position, &list);
        if (code == EXPR_OK) code = reduce_expression(&chain, list, result);
    }
    free_block_chain(&chain);
    return code;
}

bool evaluate_paren_expression(const char* text) {
    if (text[0] != '(') return false;
    run_state.expr_value = 0;
    ExprValue result;
    const uint16_t code = evaluate_expression(text, &result);
    if (code != EXPR_OK) {
        run_state.expr_value = 0;
        report_error(code);
        return false;
    }
    run_state.expr_value = result.is_real ? real_to_int32(result.real) : result.value;
    run_state.expr_type = classify_immediate(run_state.expr_value);
    // A label's or an external's address plus or minus a number needs a
    // fixup; other uses of an address have none in the object module.
    if (result.ref_count == 1 && !result.ref_mixed) {
        run_state.expr_ref = result.ref;
    } else if ((result.ref_count != 0 || result.ref_mixed) && !symbol_math_reported) {
        report_error(PASS_SEL_FINAL | ERR_SYMBOL_MATH_IN_OBJ);
    }
    return true;
}
