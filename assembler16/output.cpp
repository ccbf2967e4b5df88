// output.cpp: the error reporter, the output image, the listing file and
// the console text routines.
//
// Entry points: report_error, put_output_byte, flush_statement,
// write_listing_header, write_listing_end, dump_symbol_table, print_string.
#include "output.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "driver.h"
#include "messages.h"
#include "platform.h"
#include "state.h"

namespace qvasm16 {

namespace {

constexpr int BYTES_PER_ROW = 6;      // bytes in the listing's byte column
constexpr int BYTE_COLUMN = 15;       // width of the byte column
constexpr int DUMP_NAME_COLUMN = 50;  // the dump's value column

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

void increment_saturating(uint16_t* count) {
    if (*count != 0xFFFF) ++*count;
}

// Appends `text` to `out` (the error line and the listing rows are built whole).
void add(std::string& out, const char* text) { out += text; }

void add_decimal(std::string& out, uint16_t value) {
    char digits[8];
    format_decimal(value, digits);
    out += digits;
}

void add_hex(std::string& out, uint16_t value, int digits) {
    char text[4];
    format_hex(value, digits, text);
    out.append(text, static_cast<size_t>(digits));
}

// The error line without its line break: file, line, number, text.
std::string error_line(uint8_t number) {
    std::string out = TEXT_CRLF;
    add(out, run.file_name_slots[pass.include_depth]);
    out += '(';
    if (pass.line_number != 0) add_decimal(out, pass.line_number);
    add(out, TEXT_ERROR_WORD);
    add_hex(out, number, 2);
    out += 'h';
    if (number < ERROR_TEXT_COUNT) add(out, error_texts.text[number]);
    return out;
}

bool listing_on() { return run.listing_open && (pass.option_flags & OPT_LISTING) && !run.listing_failed; }

void write_listing_always(const char* text, size_t count) {
    if (!run.listing_open || run.listing_failed) return;
    while (count > 0) {
        uint16_t chunk = count > 0xFFF0 ? 0xFFF0 : static_cast<uint16_t>(count);
        uint16_t done = 0;
        if (!dos_write(run.listing_handle, text, chunk, &done) || done != chunk) {
            run.listing_failed = true;
            report_write_failure(run.list_name);
            return;
        }
        text += chunk;
        count -= chunk;
    }
}

}  // namespace

// ---- reporting ----

void count_error() { increment_saturating(&run.error_count); }

void report_error(uint8_t number, bool print_once) {
    run.last_error_number = number;
    if (run.diagnostic_next) {
        run.diagnostic_next = 0;
        increment_saturating(&run.diagnostic_count);
        if (pass.option_flags & OPT_NO_DIAGNOSTICS) return;
    } else {
        count_error();
    }
    if (print_once && pass.current_pass != 1) return;
    std::string text = error_line(number);
    if (pass.current_pass != 1 && listing_on()) {
        std::string listed = text + TEXT_CRLF;
        write_listing(listed.data(), listed.size());
    }
    print_string(text.c_str());
}

void report_diagnostic(uint8_t number, bool print_once) {
    run.diagnostic_next = 1;
    report_error(number, print_once);
}

// ---- the output image ----

uint8_t* image_bytes() { return dos_block(run.output_image); }

void put_output_byte(uint8_t byte) {
    if (run.undefined_dup_tail) {
        report_error(MSG_UNDEFINED_DUP_BEFORE);
        return;
    }
    uint8_t* image = image_bytes();
    if (image) image[run.image_length] = byte;
    ++run.image_length;
    if (run.image_length >= IMAGE_LIMIT) {
        report_error(MSG_SEGMENT_LIMIT);
        terminate_run(MSG_SEGMENT_LIMIT);
    }
}

// ---- the listing ----

void write_listing(const char* text, size_t count) {
    if (listing_on()) write_listing_always(text, count);
}

void write_listing_text(const char* text) { write_listing(text, std::strlen(text)); }

void flush_statement() {
    static std::string out;  // kept: the run may end inside (image full) and lines are built often
    out.clear();
    uint16_t address = line.dup_line ? static_cast<uint16_t>(pass.location_counter - (operands.op1_value & 0xFFFF))
                                     : static_cast<uint16_t>(pass.location_counter - line.statement_length);
    out.reserve(64 + static_cast<size_t>(line.statement_length) * 3);
    add_hex(out, address, 4);
    out += "  ";
    uint32_t length = line.statement_length;
    if (length > STATEMENT_BUFFER_SIZE) length = STATEMENT_BUFFER_SIZE;
    uint32_t first_row = length < BYTES_PER_ROW ? length : BYTES_PER_ROW;
    for (uint32_t i = 0; i < first_row; ++i) {
        put_output_byte(statement_buffer[i]);
        add_hex(out, statement_buffer[i], 2);
    }
    out.append(BYTE_COLUMN - 2 * first_row, ' ');
    char number[8];
    int digits = format_decimal(pass.line_number, number);
    out.append(digits < 5 ? 5 - digits : 0, ' ');
    out += number;
    out += "  ";
    out += pass.line_buffer;
    for (uint32_t i = first_row; i < length; ++i) {
        if ((i - first_row) % BYTES_PER_ROW == 0) out += "\r\n      ";
        put_output_byte(statement_buffer[i]);
        add_hex(out, statement_buffer[i], 2);
    }
    out += TEXT_CRLF;
    write_listing(out.data(), out.size());
}

void write_listing_header() {
    std::string out = TEXT_LISTING_TITLE;
    out += run.source_name;
    out.append(22, ' ');
    DosDate date = dos_get_date();
    DosTime time = dos_get_time();
    add_decimal(out, date.month);
    out += '/';
    out += static_cast<char>('0' + date.day / 10);
    out += static_cast<char>('0' + date.day % 10);
    out += '/';
    add_decimal(out, date.year);
    out += "  ";
    int hour = time.hour % 12 == 0 ? 12 : time.hour % 12;
    for (int part : {hour, static_cast<int>(time.minute), static_cast<int>(time.second)}) {
        if (out.back() != ' ') out += ':';
        out += static_cast<char>('0' + part / 10);
        out += static_cast<char>('0' + part % 10);
    }
    out += time.hour < 12 ? 'a' : 'p';
    out += TEXT_LISTING_COLUMNS;
    write_listing_always(out.data(), out.size());
}

void dump_symbol_table() {
    std::string out = TEXT_SYMBOL_DUMP_TITLE;
    const char* name = symbols.names;
    for (uint16_t i = 0; i < symbols.symbol_count && *name; ++i) {
        size_t length = std::strlen(name);
        if (i >= PREDEFINED_SYMBOLS) {
            out.append(name, length);
            out.append(length < DUMP_NAME_COLUMN ? DUMP_NAME_COLUMN - length : 1, ' ');
            char hex[9];
            format_hex32(symbols.value[i], hex);
            out += hex;
            out += "h\r\n";
        }
        name += length + 1;
    }
    write_listing_always(out.data(), out.size());
}

void write_listing_end() {
    std::string out = TEXT_ERRORS_DETECTED;
    add_decimal(out, run.error_count);
    out += TEXT_DIAGNOSTICS_OFFERED;
    add_decimal(out, run.diagnostic_count);
    write_listing_always(out.data(), out.size());
    dump_symbol_table();
}

// ---- console ----

void print_char(char c) { dos_display_char(c); }

void print_string(const char* text) {
    for (; *text; ++text) dos_display_char(*text);
}

void print_string_fast(const char* text) {
    for (; *text; ++text) dos_fast_output(*text);
}

void print_hex_word(uint16_t value) {
    char text[4];
    format_hex(value, 4, text);
    for (char c : text) dos_display_char(c);
}

// ---- formatting ----

int format_decimal(uint16_t value, char* out) {
    char digits[6];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = 0;
    return n;
}

char* format_hex(uint16_t value, int digits, char* out) {
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = HEX_DIGITS[value & 0xF];
        value = static_cast<uint16_t>(value >> 4);
    }
    return out + digits;
}

void format_hex32(uint32_t value, char* out) {
    for (int i = 7; i >= 0; --i) {
        out[i] = HEX_DIGITS[value & 0xF];
        value >>= 4;
    }
    out[8] = 0;
}

}  // namespace qvasm16
