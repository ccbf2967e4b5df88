// values_driver.cpp: prints the assembler's conversion of real constants and
// its evaluation of expressions, for check_reals.py and check_expressions.py
// to compare with independent references.
//
// Reads lines from standard input and prints one line for each:
//   real SIZE TEXT   (SIZE 4, 8 or 10; TEXT a decimal constant with an
//                    optional sign): the bytes in hexadecimal, lowest first,
//                    or "overflow" when the constant is refused
//   expr TEXT        (a parenthesised expression, evaluated as in pass 1):
//                    the operand value in decimal, or "E" and the result code
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "driver.h"
#include "expression.h"
#include "literals.h"
#include "state.h"

namespace {

void print_real(const char* args) {
    int size = 0;
    char text[480];
    if (sscanf(args, "%d %479s", &size, text) != 2 || (size != 4 && size != 8 && size != 10)) {
        printf("bad line\n");
        return;
    }
    const char* digits = text;
    bool negative = false;
    if (*digits == '-' || *digits == '+') negative = *digits++ == '-';
    uint8_t bytes[10] = {};
    if (!convert_float_constant(digits, negative, bytes, size)) {
        printf("overflow\n");
        return;
    }
    for (int i = 0; i < size; ++i) printf(i ? " %02x" : "%02x", bytes[i]);
    printf("\n");
}

void print_expression(const char* text) {
    ExprValue result;
    const uint16_t code = evaluate_expression(text, &result);
    if (code != EXPR_OK) {
        printf("E%X\n", code);
        return;
    }
    evaluate_paren_expression(text);
    printf("%" PRId64 "\n", run_state.expr_value);
}

}  // namespace

int main() {
    reset_assembler_state();
    run_state.current_pass = 1;  // names not defined yet are 100h
    // Error lines are not wanted here: the results say what failed.
    pass_state.cond_stack[0] = 0;
    static char line[8192];
    while (fgets(line, sizeof line, stdin) != nullptr) {
        line[strcspn(line, "\r\n")] = '\0';
        if (strncmp(line, "real ", 5) == 0) {
            print_real(line + 5);
        } else if (strncmp(line, "expr ", 5) == 0) {
            print_expression(line + 5);
        } else {
            printf("bad line\n");
        }
    }
    return 0;
}
