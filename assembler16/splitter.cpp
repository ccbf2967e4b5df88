// splitter.cpp: the line splitter and token reader and the string routines.
//
// split_line turns line_buffer into the label, mnemonic and two operand
// fields, folding BYTE/WORD/DWORD/FWORD/QWORD, NEAR/FAR and SHORT into the
// mnemonic and naming "@LABEL" definitions QV0000, QV0001...; next_token
// reads on from where the split stopped for the directives with longer
// operand lists.
#include "splitter.h"

#include <cstring>

#include "console.h"
#include "errors.h"
#include "messages.h"
#include "state.h"

namespace qvasm16 {

namespace {

constexpr char ANONYMOUS_LABEL[] = "@LABEL";

// The NUL counts too, so a token that runs to the end of the line stops there.
bool is_separator(char c) { return c == ' ' || c == ',' || c == ';' || c == 0; }

// Replaces the mnemonic field, its NUL padding included.
void set_mnemonic(const char* text) {
    // append_to_mnemonic writes a letter without a NUL, so bytes left from a longer mnemonic would
    // run on behind it.
    std::memset(fields.mnemonic_field, 0, sizeof fields.mnemonic_field);
    set_field(fields.mnemonic_field, text);
}

// Appends one letter to the mnemonic field (its NUL padding stays behind it).
void append_to_mnemonic(char letter) {
    size_t n = std::strlen(fields.mnemonic_field);
    // A field already holding 255 characters drops the letter, which keeps its last NUL.
    if (n < FIELD_SIZE - 1) fields.mnemonic_field[n] = letter;
}

// equal_nocase overwrites found_flag, so after this test the flag no longer tells whether a token
// was read.
bool mnemonic_is_proc() { return equal_nocase(fields.mnemonic_field, "PROC"); }

// The next token with "@LABEL" expanded; false when none is left.
bool read_operand_token() {
    if (!next_token()) return false;
    expand_anonymous_label();
    return true;
}

// The first letter of a size keyword that the whole token is, or 0.
char size_keyword_letter(const char* token) {
    // The exact compare relies on uppercase_code having run. The five first letters differ, so one
    // letter identifies the size.
    static constexpr const char* size_keywords[] = {"BYTE", "WORD", "DWORD", "FWORD", "QWORD"};
    for (const char* keyword : size_keywords)
        if (std::strcmp(token, keyword) == 0) return keyword[0];
    return 0;
}

void count_generated_label() {
    ++pass.generated_label_count;
    // The digits go behind the fixed "QV". After the first definition the count is 1 and the name
    // in waiting is QV0001; the 16-bit count wraps to 0 after FFFFh.
    format_hex(pass.generated_label_count, 4, pass.next_generated_label + 2);
}

}  // namespace

// ---- string routines ----

bool begins_with(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

void set_field(char* field, const char* text) {
    size_t n = std::strlen(text);
    if (n > FIELD_SIZE - 1) n = FIELD_SIZE - 1;
    std::memmove(field, text, n);
    field[n] = 0;
}

char to_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool equal_nocase(const char* a, const char* b) {
    operands.found_flag = NOT_FOUND;
    for (; *a && *b; ++a, ++b)
        if (to_upper(*a) != to_upper(*b)) return false;
    // One string may end first: "AB" against "ABC" compares NUL with 'C' here and fails.
    if (*a != *b) return false;
    operands.found_flag = FOUND;
    return true;
}

char* append_string(const char* source, char* destination) {
    while (*source) *destination++ = *source++;
    return destination;
}

char* copy_string(const char* source, char* destination) {
    while ((*destination++ = *source++) != 0) {
    }
    return destination;
}

void squeeze_blanks(char* text) {
    // Works in place, since the write position never passes the read position.
    char* out = text;
    for (; *text; ++text)
        if (*text != ' ') *out++ = *text;
    *out = 0;
}

// ---- the splitter ----

void uppercase_code() {
    char* text = pass.line_buffer;
    for (int i = 0; i <= fields.code_end; ++i) {
        char c = text[i];
        if (c == '\'' || c == '"') {
            // Leaves i on the closing quote, which the loop then steps over; an unclosed quote
            // ends the scan at code_end.
            ++i;
            while (i < fields.code_end && text[i] != c) ++i;
        } else {
            text[i] = to_upper(c);
        }
    }
}

bool next_token() {
    operands.found_flag = NOT_FOUND;
    const char* text = pass.line_buffer;
    // Blanks and commas are skipped as one run, so "A,,B" gives two tokens and no empty one
    // between them.
    uint16_t cursor = fields.token_cursor;
    while (cursor <= fields.code_end && (text[cursor] == ' ' || text[cursor] == ',')) ++cursor;
    if (cursor > fields.code_end || text[cursor] == 0) return false;
    uint16_t end = cursor;
    char first = text[cursor];
    if (first == '\'' || first == '"' || first == '(') {
        // The opening parenthesis is already counted, so "((1),2)" closes at its last character
        // and stays one token, comma included.
        int depth = 1;
        ++end;
        while (text[end] != 0) {
            if (first == '(') {
                if (text[end] == '(') ++depth;
                if (text[end] == ')' && --depth == 0) break;
            } else if (text[end] == first) {
                break;
            }
            ++end;
        }
        if (text[end] == 0) {
            // The cursor stays on the opening character, so a further call fails in the same way.
            // The report waits for pass 2, as both passes read the line.
            fields.token_cursor = cursor;
            if (pass.current_pass == 2) report_error(MSG_UNEXPECTED_END_OF_LINE);
            return false;
        }
    }
    while (end < fields.code_end && !is_separator(text[end + 1])) ++end;
    fields.token_end = end;
    size_t length = static_cast<size_t>(end - cursor + 1);
    if (length > FIELD_SIZE - 1) length = FIELD_SIZE - 1;
    std::memcpy(operands.token_buffer, text + cursor, length);
    operands.token_buffer[length] = 0;
    cursor = static_cast<uint16_t>(end + 1);
    // In "AX,BX" the first token covers 0 to 1 and the cursor moves from the comma at 2 to 3. The
    // second ends at 4, the cursor becomes 5, past code_end, and the next call returns false.
    if (text[cursor] != 0 && cursor <= fields.code_end) ++cursor;  // the separator that ended the token
    fields.token_cursor = cursor;
    operands.found_flag = FOUND;
    return true;
}

void expand_anonymous_label() {
    if (begins_with(operands.token_buffer, ANONYMOUS_LABEL))
        std::memcpy(operands.token_buffer, pass.next_generated_label, QV_LABEL_SIZE);
}

void split_line() {
    // The early returns below rely on this: fields not reached stay empty.
    fields = SplitFields{};
    const char* text = pass.line_buffer;
    uint16_t length = 0;
    char quote = 0;
    for (; text[length] != 0; ++length) {
        char c = text[length];
        if (quote) {
            // A ';' inside quotes is text: in DB 'a;b' the code part runs on to the closing quote.
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            break;
        }
    }
    fields.code_length = length;
    // Must come before the subtraction, which would turn length 0 into a code_end of FFFFh.
    if (length == 0) return;
    fields.code_end = static_cast<uint16_t>(length - 1);
    uppercase_code();

    char first = text[0];
    // A line starting with a blank, '.' or '%' has no label, so its first token becomes the
    // mnemonic.
    if (first != ' ' && first != '.' && first != '%' && next_token()) {
        if (begins_with(operands.token_buffer, ANONYMOUS_LABEL)) {
            // The copy brings its own NUL, so the colon of "@LABEL:" goes too.
            std::memcpy(operands.token_buffer, pass.next_generated_label, QV_LABEL_SIZE);
            // Counted before the operands are read, so in "@LABEL: JMP @LABEL" the label is QV0000
            // and the operand QV0001.
            count_generated_label();
        }
        set_field(fields.label_field, operands.token_buffer);
        size_t n = std::strlen(fields.label_field);
        if (n > 0 && fields.label_field[n - 1] == ':') fields.label_field[n - 1] = 0;
    }

    if (!read_operand_token()) return;
    set_mnemonic(operands.token_buffer);
    // Saved now because reading the operands moves token_cursor on.
    fields.operand_start = fields.token_cursor;

    if (!read_operand_token()) return;
    // "INC BYTE [BX]" becomes INCB with operand "[BX]"; a keyword with nothing behind it leaves
    // the operand empty.
    if (fold_size_keyword() && !read_operand_token()) return;
    // PROC keeps its NEAR or FAR as operand 1; elsewhere the distance goes into the mnemonic, as
    // in "CALL FAR X", which gives CALLF.
    if (!mnemonic_is_proc()) {
        if (std::strcmp(operands.token_buffer, "NEAR") == 0 || std::strcmp(operands.token_buffer, "FAR") == 0) {
            append_to_mnemonic(operands.token_buffer[0]);
            if (!read_operand_token()) return;
        }
    }
    if (std::strcmp(operands.token_buffer, "SHORT") == 0) {
        // Replaces the whole mnemonic, so an N or F appended above does not remain.
        if (begins_with(fields.mnemonic_field, "JMP")) set_mnemonic("JMPS");
        // Kept in the line record, which a new split does not reset.
        line.short_keyword_seen = 1;
        if (!read_operand_token()) return;
    }
    // The step above has taken a leading FAR, so this one meets a FAR that follows NEAR, FAR or
    // SHORT: "JMP SHORT FAR X" ends as JMPF.
    if (!mnemonic_is_proc() && std::strcmp(operands.token_buffer, "FAR") == 0) {
        if (begins_with(fields.mnemonic_field, "JMP")) set_mnemonic("JMPF");
        if (!read_operand_token()) return;
    }
    set_field(fields.operand1_field, operands.token_buffer);

    if (!read_operand_token()) return;
    if (fold_size_keyword() && !read_operand_token()) return;
    // Later tokens stay unread: after " DB 1,2,3" the next call of next_token gives "3".
    set_field(fields.operand2_field, operands.token_buffer);
}

bool fold_size_keyword() {
    char letter = size_keyword_letter(operands.token_buffer);
    if (letter == 0) return false;
    // The keyword itself stays in token_buffer until the caller reads the next token.
    append_to_mnemonic(letter);
    return true;
}

}  // namespace qvasm16
