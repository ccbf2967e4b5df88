// output.cpp: the output image and the listing's lines.
//
// Entry points: put_output_byte, image_bytes, flush_statement,
// write_listing_header, write_listing_end, dump_symbol_table.
#include "output.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "console.h"
#include "errors.h"
#include "messages.h"
#include "platform.h"
#include "state.h"

namespace qvasm16 {

namespace {

constexpr int BYTES_PER_ROW = 6;      // bytes in the listing's byte column
constexpr int BYTE_COLUMN = 15;       // width of the byte column
constexpr int DUMP_NAME_COLUMN = 50;  // the dump's value column

}  // namespace

// ---- the output image ----

uint8_t* image_bytes() { return dos_block(run.output_image); }

// While undefined_dup_tail is set the byte is refused with an error and image_length stays put.
// Otherwise the byte is stored at image_length before the limit test, so the byte that brings the
// length to IMAGE_LIMIT is still written and then ends the run.
void put_output_byte(uint8_t byte) {
    if (run.undefined_dup_tail) {
        report_error(MSG_UNDEFINED_DUP_BEFORE);
        return;
    }
    uint8_t* image = image_bytes();
    // Without an image block the byte is dropped but still counted, so the limit check works the
    // same.
    if (image) image[run.image_length] = byte;
    ++run.image_length;
    if (run.image_length >= IMAGE_LIMIT) {
        report_error(MSG_SEGMENT_LIMIT);
        terminate_run(MSG_SEGMENT_LIMIT);
    }
}

// ---- the listing ----

void flush_statement() {
    static std::string out;  // kept: the run may end inside (image full) and lines are built often
    out.clear();
    // Both forms count back from location_counter, which must already be past the statement:
    // counter 0105h with length 3 lists 0102h. A DUP line goes back by operand 1's value instead.
    uint16_t address = line.dup_line ? static_cast<uint16_t>(pass.location_counter - (operands.op1_value & 0xFFFF))
                                     : static_cast<uint16_t>(pass.location_counter - line.statement_length);
    out.reserve(64 + static_cast<size_t>(line.statement_length) * 3);
    add_hex(out, address, 4);
    out += "  ";
    uint32_t length = line.statement_length;
    // Bounds the reads of statement_buffer; the address above uses the unclamped length.
    if (length > STATEMENT_BUFFER_SIZE) length = STATEMENT_BUFFER_SIZE;
    uint32_t first_row = length < BYTES_PER_ROW ? length : BYTES_PER_ROW;
    for (uint32_t i = 0; i < first_row; ++i) {
        // Listing a statement is also what moves its bytes into the image, in order, so each byte
        // must pass through here or the loop below exactly once.
        put_output_byte(statement_buffer[i]);
        add_hex(out, statement_buffer[i], 2);
    }
    // Two bytes take 4 characters and leave 11 spaces, six leave 3. The count is unsigned, so
    // BYTE_COLUMN must not fall below twice BYTES_PER_ROW.
    out.append(BYTE_COLUMN - 2 * first_row, ' ');
    char number[8];
    int digits = format_decimal(pass.line_number, number);
    out.append(digits < 5 ? 5 - digits : 0, ' ');
    out += number;
    out += "  ";
    out += pass.line_buffer;
    // Bytes after the sixth follow the source text on rows of their own, indented by the width of
    // the address and its two spaces. Eight bytes give rows of 6 and 2.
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
    // Twelve-hour clock: hours 0 and 12 both show as 12, 15 as 3.
    int hour = time.hour % 12 == 0 ? 12 : time.hour % 12;
    for (int part : {hour, static_cast<int>(time.minute), static_cast<int>(time.second)}) {
        // Only the hour follows a space, so colons land before minutes and seconds: 15:07:09
        // becomes 03:07:09p.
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
    // Names lie end to end, each closed by a NUL, so predefined ones are stepped over too, keeping
    // name and index i together.
    for (uint16_t i = 0; i < symbols.symbol_count && *name; ++i) {
        size_t length = std::strlen(name);
        if (i >= PREDEFINED_SYMBOLS) {
            out.append(name, length);
            // A name of 50 or more characters still gets one space before its value.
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

}  // namespace qvasm16
