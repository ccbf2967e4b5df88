// listing.cpp: the listing file: listing lines with their rows of bytes,
// page headers, address-only lines of empty lines, and the symbol and
// structure dumps, all through the listing writer.
//
// Entry points: write_listing_line, write_list_page_header, list_empty_line,
// list_symbol_tables.
#include "listing.h"

#include <cstdio>
#include <cstring>

#include "errors.h"
#include "list_writer.h"
#include "messages.h"
#include "platform.h"
#include "state.h"
#include "symbols.h"

namespace {

constexpr int LIST_BYTES_PER_ROW = 6;     // bytes per row of the listing
constexpr uint32_t LONG_LINE_BYTES = 64;  // without /V, longer lines show only their last row

// A line end and the address: 4 hex digits, 8 above FFFFh.
void list_address(uint32_t counter, uint32_t address) {
    list_chars("\n", 1);
    list_hex(address, counter > 0xFFFF ? 8 : 4);
}

// Starts a continuation row of bytes: line end and indent, with a page
// header first when the page is full under /X.
void start_byte_row(uint32_t counter) {
    if (pass_state.list_line_count > LIST_PAGE_LINES && !run_options.listing_brief)
        write_list_page_header(true, false);
    else
        ++pass_state.list_line_count;
    list_text(counter > 0xFFFF ? "\n               " : "\n           ");
}

void list_bytes(uint32_t from, uint32_t to) {
    for (uint32_t i = from; i < to; ++i) list_hex(run_state.code_buffer[i], 2);
}

}  // namespace

void write_listing_line() {
    if (pass_state.list_line_count > LIST_PAGE_LINES) write_list_page_header(true, false);
    ++pass_state.list_line_count;
    uint32_t counter = *pass_switches.current_counter;
    list_address(counter, counter - pass_state.code_length);
    list_chars(" ", 1);
    list_decimal(run_state.include_stack[pass_state.include_depth].line, 5);
    list_chars(" ", 1);
    for (int i = 0; i < LIST_BYTES_PER_ROW; ++i) {
        if ((uint32_t)i < pass_state.code_length)
            list_hex(run_state.code_buffer[i], 2);
        else
            list_chars("  ", 2);
    }
    list_chars("  ", 2);
    list_text(run_state.line_text);
    if (pass_state.code_length <= LIST_BYTES_PER_ROW) return;
    if (run_options.verbose || pass_state.code_length < LONG_LINE_BYTES) {
        for (uint32_t i = LIST_BYTES_PER_ROW; i < pass_state.code_length; i += LIST_BYTES_PER_ROW) {
            start_byte_row(counter);
            list_bytes(i, i + LIST_BYTES_PER_ROW < pass_state.code_length ? i + LIST_BYTES_PER_ROW
                                                                          : pass_state.code_length);
        }
        return;
    }
    start_byte_row(counter);
    list_text(list_long_line_gap);
    start_byte_row(counter);
    uint32_t rest = pass_state.code_length % LIST_BYTES_PER_ROW;
    list_bytes(pass_state.code_length - (rest ? rest : LIST_BYTES_PER_ROW), pass_state.code_length);
}

void write_list_page_header(bool titles, bool force) {
    if (!run_state.list_file || (run_options.listing_brief && !force)) return;
    char when[64];
    platform_time_text(when, sizeof when);
    list_format(list_page_rule_format, run_state.list_page);
    ++run_state.list_page;
    list_text(list_page_title);
    list_format(list_page_file_format, run_state.include_stack[pass_state.include_depth].name, when);
    if (titles) list_text(list_column_titles);
    pass_state.list_line_count = 4;
}

void list_empty_line() {
    if (!run_state.list_file) return;
    uint32_t counter = *pass_switches.current_counter;
    list_address(counter, counter);
    list_chars("   ", 3);
    ++pass_state.list_line_count;
}

void list_symbol_tables() {
    if (!run_state.list_file) return;
    for (const char* line : list_symbol_dump_head) list_text(line);
    for (int i = PREDEFINED_COUNT; i < symbol_state.symbol_count; ++i) {
        if (i % 50 == 0 && i > PREDEFINED_COUNT && !run_options.listing_brief)
            write_list_page_header(false, true);
        const SymbolEntry& s = symbol_state.symbol_table[i];
        if (s.attr & ATTR_EQU) {
            list_format(list_equate_format, s.name, symbol_equate_text(i));
            continue;
        }
        list_format(list_symbol_format, s.name, (unsigned long long)s.value);
        for (int x = 0; x < s.xref_count && x < XREF_SLOTS; ++x) {
            if (x) list_chars(", ", 2);
            list_decimal(s.xref_lines[x], 0);
        }
    }
    if (symbol_state.struct_count == 0) return;
    for (const char* line : list_struct_dump_head) list_text(line);
    int row = 0;
    while (row < symbol_state.struct_count) {
        const StructEntry& st = symbol_state.struct_table[row];
        list_format(list_struct_format, st.name, st.count_or_offset);
        list_text(list_member_head);
        int members = st.count_or_offset;
        for (int m = 1; m <= members && row + m < symbol_state.struct_count; ++m) {
            const StructEntry& e = symbol_state.struct_table[row + m];
            list_format(list_member_format, e.count_or_offset, e.count_or_offset, (e.flags & 1) ? "  " : "",
                        e.name);
        }
        row += members + 1;
    }
}
