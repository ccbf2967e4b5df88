// message_dump: prints the assembler's message catalogue, one row per line:
//   number (two hex digits) TAB name TAB text
// with the text's backslashes, line ends and tabs written as \\, \n and \t.
// The message coverage check reads it.
#include <cstdio>

namespace {

struct MessageRow {
    int number;
    const char* name;
    const char* text;
};

const MessageRow rows[] = {
#define QV_MESSAGE(number, name, text) {number, #name, text},
#include "message_list.h"
#undef QV_MESSAGE
};

void print_escaped(const char* text) {
    for (const char* p = text; *p; ++p) {
        switch (*p) {
            case '\\': fputs("\\\\", stdout); break;
            case '\n': fputs("\\n", stdout); break;
            case '\t': fputs("\\t", stdout); break;
            default: putchar(*p);
        }
    }
}

}  // namespace

int main() {
    for (const MessageRow& row : rows) {
        printf("%02X\t%s\t", row.number, row.name);
        print_escaped(row.text);
        putchar('\n');
    }
    return ferror(stdout) ? 1 : 0;
}
