// message_dump.cpp: prints qvasm16's compiled message catalogue for the
// message scripts (the coverage check, the comparison with qvasm's texts),
// so that they read the texts the program prints and never parse C++ source.
//
// Output, one row of the catalogue per line, in the catalogue's order:
//   number (two upper-case hex digits) TAB name TAB text
// with the text's backslashes, carriage returns, line feeds and tabs written
// as \\, \r, \n and \t.
#include <cstdio>

#include "messages.h"

namespace {

struct MessageRow {
    int number;
    const char* name;
};

constexpr MessageRow rows[] = {
#define QVASM16_MESSAGE_ROW(number, name, text) {number, #name},
    QVASM16_MESSAGES(QVASM16_MESSAGE_ROW)
#undef QVASM16_MESSAGE_ROW
};

void print_escaped(const char* text) {
    for (const char* p = text; *p; ++p) {
        switch (*p) {
            case '\\': std::fputs("\\\\", stdout); break;
            case '\r': std::fputs("\\r", stdout); break;
            case '\n': std::fputs("\\n", stdout); break;
            case '\t': std::fputs("\\t", stdout); break;
            default: std::putchar(*p);
        }
    }
}

}  // namespace

int main() {
    for (const MessageRow& row : rows) {
        std::printf("%02X\t%s\t", row.number, row.name);
        print_escaped(qvasm16::error_texts.text[row.number]);
        std::putchar('\n');
    }
    return std::ferror(stdout) ? 1 : 0;
}
