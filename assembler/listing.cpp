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
    if (pass_state.list_line_count > LIST_PAGE_LINES && !run_options.listing_brief)
        write_list_page_header(true, false);
    else
        ++pass_state.list_line_count;
    fputs(counter > 0xFFFF ? "\n               " : "\n           ", run_state.list_file);
}

void list_bytes(uint32_t from, uint32_t to) {
    for (uint32_t i = from; i < to; ++i) fprintf(run_state.list_file, "%02X", run_state.code_buffer[i]);
}

}  // namespace

void write_listing_line() {
    if (pass_state.list_line_count > LIST_PAGE_LINES) write_list_page_header(true, false);
    ++pass_state.list_line_count;
    uint32_t counter = *pass_switches.current_counter;
    fprintf(run_state.list_file, address_format(counter), counter - pass_state.code_length);
    fprintf(run_state.list_file, "%5i ", run_state.include_stack[pass_state.include_depth].line);
    for (int i = 0; i < LIST_BYTES_PER_ROW; ++i) {
        if ((uint32_t)i < pass_state.code_length)
            fprintf(run_state.list_file, "%02X", run_state.code_buffer[i]);
        else
            fputs("  ", run_state.list_file);
    }
    fputs("  ", run_state.list_file);
    fputs(run_state.line_text, run_state.list_file);
    if (pass_state.code_length <= LIST_BYTES_PER_ROW) return;
    if (run_options.verbose || pass_state.code_length < LONG_LINE_BYTES) {
        for (uint32_t i = LIST_BYTES_PER_ROW; i < pass_state.code_length; i += LIST_BYTES_PER_ROW) {
            start_byte_row(counter);
            list_bytes(i, i + LIST_BYTES_PER_ROW < pass_state.code_length ? i + LIST_BYTES_PER_ROW : pass_state.code_length);
        }
        return;
    }
    start_byte_row(counter);
    fputs(list_long_line_gap, run_state.list_file);
    start_byte_row(counter);
    uint32_t rest = pass_state.code_length % LIST_BYTES_PER_ROW;
    list_bytes(pass_state.code_length - (rest ? rest : LIST_BYTES_PER_ROW), pass_state.code_length);
}

void write_list_page_header(bool titles, bool force) {
    if (!run_state.list_file || (run_options.listing_brief && !force)) return;
    char when[64];
    platform_time_text(when, sizeof when);
    fprintf(run_state.list_file, list_page_rule_format, run_state.list_page);
    ++run_state.list_page;
    fputs(list_page_title, run_state.list_file);
    fprintf(run_state.list_file, list_page_file_format, run_state.include_stack[pass_state.include_depth].name, when);
    if (titles) fputs(list_column_titles, run_state.list_file);
    pass_state.list_line_count = 4;
}

void list_empty_line() {
    if (!run_state.list_file) return;
    uint32_t counter = *pass_switches.current_counter;
    fprintf(run_state.list_file, counter > 0xFFFF ? "\n%08X   " : "\n%04X   ", counter);
    ++pass_state.list_line_count;
}

void list_symbol_tables() {
    if (!run_state.list_file) return;
    for (const char* line : list_symbol_dump_head) fputs(line, run_state.list_file);
    for (int i = PREDEFINED_COUNT; i < symbol_state.symbol_count; ++i) {
        if (i % 50 == 0 && i > PREDEFINED_COUNT && !run_options.listing_brief) write_list_page_header(false, true);
        const SymbolEntry& s = symbol_state.symbol_table[i];
        if (s.attr & ATTR_EQU) {
            fprintf(run_state.list_file, list_equate_format, s.name, symbol_equate_text(i));
            continue;
        }
        fprintf(run_state.list_file, list_symbol_format, s.name, (unsigned long long)s.value);
        for (int x = 0; x < s.xref_count && x < XREF_SLOTS; ++x)
            fprintf(run_state.list_file, x ? ", %i" : "%i", s.xref_lines[x]);
    }
    if (symbol_state.struct_count == 0) return;
    for (const char* line : list_struct_dump_head) fputs(line, run_state.list_file);
    int row = 0;
    while (row < symbol_state.struct_count) {
        const StructEntry& st = symbol_state.struct_table[row];
        fprintf(run_state.list_file, list_struct_format, st.name, st.count_or_offset);
        fputs(list_member_head, run_state.list_file);
        int members = st.count_or_offset;
        for (int m = 1; m <= members && row + m < symbol_state.struct_count; ++m) {
            const StructEntry& e = symbol_state.struct_table[row + m];
            fprintf(run_state.list_file, list_member_format, e.count_or_offset, e.count_or_offset,
                    (e.flags & 1) ? "  " : "", e.name);
        }
        row += members + 1;
    }
}
