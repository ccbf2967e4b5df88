// listing.cpp: the listing file: listing lines with their rows of bytes,
// page headers, address-only lines of empty lines, and the symbol and
// structure dumps.
//
// Entry points: write_listing_line, write_list_page_header, list_empty_line,
// list_symbol_tables.
#include "listing.h"

#include <cstdio>
#include <cstring>

#include "errors.h"
#include "messages.h"
#include "platform.h"
#include "state.h"
#include "symbols.h"

namespace {

constexpr int LIST_BYTES_PER_ROW = 6;  // bytes per row of the listing
constexpr uint32_t LONG_LINE_BYTES = 64;  // without /V, longer lines show only their last row

const char* address_format(uint32_t counter) { return counter > 0xFFFF ? "\n%08X " : "\n%04X "; }

// Starts a continuation row of bytes: line end and indent, with a page
// header first when the page is full under /X.
void start_byte_row(uint32_t counter) {
    if (list_line_count > LIST_PAGE_LINES && !listing_brief)
        write_list_page_header(true, false);
    else
        ++list_line_count;
    fputs(counter > 0xFFFF ? "\n               " : "\n           ", list_file);
}

void list_bytes(uint32_t from, uint32_t to) {
    for (uint32_t i = from; i < to; ++i) fprintf(list_file, "%02X", code_buffer[i]);
}

}  // namespace

void write_listing_line() {
    if (list_line_count > LIST_PAGE_LINES) write_list_page_header(true, false);
    ++list_line_count;
    uint32_t counter = *current_counter;
    fprintf(list_file, address_format(counter), counter - code_length);
    fprintf(list_file, "%5i ", include_stack[include_depth].line);
    for (int i = 0; i < LIST_BYTES_PER_ROW; ++i) {
        if ((uint32_t)i < code_length)
            fprintf(list_file, "%02X", code_buffer[i]);
        else
            fputs("  ", list_file);
    }
    fputs("  ", list_file);
    fputs(line_text, list_file);
    if (code_length <= LIST_BYTES_PER_ROW) return;
    if (verbose || code_length < LONG_LINE_BYTES) {
        for (uint32_t i = LIST_BYTES_PER_ROW; i < code_length; i += LIST_BYTES_PER_ROW) {
            start_byte_row(counter);
            list_bytes(i, i + LIST_BYTES_PER_ROW < code_length ? i + LIST_BYTES_PER_ROW : code_length);
        }
        return;
    }
    start_byte_row(counter);
    fputs(list_long_line_gap, list_file);
    start_byte_row(counter);
    uint32_t rest = code_length % LIST_BYTES_PER_ROW;
    list_bytes(code_length - (rest ? rest : LIST_BYTES_PER_ROW), code_length);
}

void write_list_page_header(bool titles, bool force) {
    if (!list_file || (listing_brief && !force)) return;
    char when[64];
    platform_time_text(when, sizeof when);
    fprintf(list_file, list_page_rule_format, list_page);
    ++list_page;
    fputs(list_page_title, list_file);
    fprintf(list_file, list_page_file_format, include_stack[include_depth].name, when);
    if (titles) fputs(list_column_titles, list_file);
    list_line_count = 4;
}

void list_empty_line() {
    if (!list_file) return;
    uint32_t counter = *current_counter;
    fprintf(list_file, counter > 0xFFFF ? "\n%08X   " : "\n%04X   ", counter);
    ++list_line_count;
}

void list_symbol_tables() {
    if (!list_file) return;
    for (const char* line : list_symbol_dump_head) fputs(line, list_file);
    for (int i = PREDEFINED_COUNT; i < symbol_count; ++i) {
        if (i % 50 == 0 && i > PREDEFINED_COUNT && !listing_brief) write_list_page_header(false, true);
        const SymbolEntry& s = symbol_table[i];
        if (s.attr & ATTR_EQU) {
            fprintf(list_file, list_equate_format, s.name, symbol_equate_text(i));
            continue;
        }
        fprintf(list_file, list_symbol_format, s.name, (unsigned long long)s.value);
        for (int x = 0; x < s.xref_count && x < XREF_SLOTS; ++x)
            fprintf(list_file, x ? ", %i" : "%i", s.xref_lines[x]);
    }
    if (struct_count == 0) return;
    for (const char* line : list_struct_dump_head) fputs(line, list_file);
    int row = 0;
    while (row < struct_count) {
        const StructEntry& st = struct_table[row];
        fprintf(list_file, list_struct_format, st.name, st.count_or_offset);
        fputs(list_member_head, list_file);
        int members = st.count_or_offset;
        for (int m = 1; m <= members && row + m < struct_count; ++m) {
            const StructEntry& e = struct_table[row + m];
            fprintf(list_file, list_member_format, e.count_or_offset, e.count_or_offset,
                    (e.flags & 1) ? "  " : "", e.name);
        }
        row += members + 1;
    }
}
