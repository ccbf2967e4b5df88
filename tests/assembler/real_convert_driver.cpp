// real_convert_driver.cpp: prints the assembler's conversion of real
// constants, for check_reals.py to compare with an independent assembler.
//
// Reads lines "SIZE TEXT" (SIZE 4, 8 or 10; TEXT a decimal constant with an
// optional sign) from standard input and prints one line each: the bytes in
// hexadecimal, lowest first, or "overflow" when the constant is refused.
#include <cstdio>
#include <cstring>

#include "literals.h"
#include "state.h"

int main() {
    reset_assembler_state();
    // Error lines are not wanted here: a refused constant is printed as such.
    cond_stack[0] = 0;
    char line[512];
    while (fgets(line, sizeof line, stdin) != nullptr) {
        line[strcspn(line, "\r\n")] = '\0';
        int size = 0;
        char text[480];
        if (sscanf(line, "%d %479s", &size, text) != 2 || (size != 4 && size != 8 && size != 10)) {
            printf("bad line\n");
            continue;
        }
        const char* digits = text;
        bool negative = false;
        if (*digits == '-' || *digits == '+') negative = *digits++ == '-';
        uint8_t bytes[10] = {};
        if (!convert_float_constant(digits, negative, bytes, size)) {
            printf("overflow\n");
            continue;
        }
        for (int i = 0; i < size; ++i) printf(i ? " %02x" : "%02x", bytes[i]);
        printf("\n");
    }
    return 0;
}
