// library.cpp: library externals. .EXTERNAL declares names; each becomes a
// symbol whose operands get the address at which the routine's body will
// stand: right after the program, in the order in which pass 2 first uses
// the names. After pass 2 the bodies are appended to the image in that
// order, each found by its own walk through QVASMC.LIB from its start.
//
// The library file is a sequence of records: a 32-byte header ("QV", a
// byte that is 0 in the last record, the routine's name in 13 bytes, the
// processor level it needs, a check byte over the code, the code's length)
// followed by the code. It is searched in the current directory, then in
// the directories of the LIB variable, and open only within one lookup or
// one append.
//
// Entry points: declare_externals, place_external, link_library.
#include "library.h"

#include <cstring>

#include "errors.h"
#include "messages.h"
#include "output.h"
#include "platform.h"
#include "source.h"
#include "splitter.h"
#include "state.h"
#include "symbols.h"

namespace qvasm16 {

namespace {

constexpr char LIBRARY_NAME[] = "QVASMC.LIB";
constexpr int HEADER_SIZE = 32;
constexpr int ROUTINE_NAME_SIZE = 13;
constexpr uint8_t LIBRARY_MAGIC[2] = {'Q', 'V'};

struct LibraryRecordHeader {
    bool more_records = false;
    char routine_name[ROUTINE_NAME_SIZE + 1] = {};  // NUL-terminated here even when the field is full
    uint16_t cpu_level = 0;
    uint8_t check_byte = 0;
    uint16_t body_length = 0;
};

// One body at a time (a routine is at most FFFFh bytes).
uint8_t body_buffer[0x10000];

uint16_t read_u16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

bool open_library(uint16_t* handle) {
    if (dos_open(LIBRARY_NAME, DosOpenMode::READ, DosNameLookup::FOLD_CASE, handle)) return true;
    if (open_on_env_path("LIB=", LIBRARY_NAME, handle)) return true;
    report_error(MSG_LIB_OPEN);
    return false;
}

bool read_exactly(uint16_t handle, void* buffer, uint16_t count) {
    uint16_t done = 0;
    return dos_read(handle, buffer, count, &done) && done == count;
}

// Walks the records from the file's position to the one named `name`
// (without regard to case); false after 0Bh, 8Ch or 7Bh.
bool find_record(uint16_t handle, const char* name, LibraryRecordHeader* header) {
    for (;;) {
        uint8_t raw[HEADER_SIZE];
        if (!read_exactly(handle, raw, HEADER_SIZE)) {
            report_error(MSG_LIB_READ);
            return false;
        }
        if (raw[0] != LIBRARY_MAGIC[0] || raw[1] != LIBRARY_MAGIC[1]) {
            report_error(MSG_LIB_FILE);
            return false;
        }
        *header = LibraryRecordHeader{};
        header->more_records = raw[2] != 0;
        std::memcpy(header->routine_name, raw + 3, ROUTINE_NAME_SIZE);
        header->cpu_level = read_u16(raw + 16);
        header->check_byte = raw[29];
        header->body_length = read_u16(raw + 30);
        if (equal_nocase(header->routine_name, name)) return true;
        if (!header->more_records) {
            report_error(MSG_NOT_IN_LIBRARY);
            return false;
        }
        uint32_t ignored = 0;
        if (!dos_seek(handle, header->body_length, DosSeekFrom::CURRENT, &ignored)) {
            report_error(MSG_LIB_READ);
            return false;
        }
    }
}

uint8_t library_check_byte(const uint8_t* body, uint16_t length) {
    uint8_t sum = 0;
    for (uint16_t i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + body[i]);
    return static_cast<uint8_t>(~sum);
}

// The routine `name`, checked: its body length, or 0 after a failure
// (reported here).
uint16_t probe_library(const char* name) {
    uint16_t handle = 0;
    if (!open_library(&handle)) return 0;
    uint16_t length = 0;
    LibraryRecordHeader header;
    if (find_record(handle, name, &header)) {
        if (header.cpu_level > program.cpu_mask) {
            report_error(MSG_EXTERNAL_NEEDS_CPU, true);
        } else if (!read_exactly(handle, body_buffer, header.body_length)) {
            report_error(MSG_LIB_READ);
        } else if (library_check_byte(body_buffer, header.body_length) != header.check_byte) {
            report_error(MSG_LIB_CHECK, true);
        } else {
            length = header.body_length;
        }
    }
    dos_close(handle);
    return length;
}

// The name of symbol `index` in the name area.
const char* symbol_name(uint16_t index) {
    const char* name = symbols.names;
    for (uint16_t i = 0; i < index && *name; ++i) name += std::strlen(name) + 1;
    return name;
}

// The entry of placed_externals for `name` (its first 12 characters
// compared, so a longer name matches none), or -1.
int find_external(const char* name) {
    for (int i = 0; i < run.placed_count; ++i)
        if (equal_nocase(run.placed_externals[i].name, name)) return i;
    return -1;
}

// Pass 1: `name` as a symbol of value 0 with ATTR_EXTERNAL. A name that
// already exists keeps what it is (1Eh is reported).
void declare_external(const char* name) {
    char label[FIELD_SIZE];
    std::strcpy(label, name);
    std::strcpy(fields.label_field, label);
    uint16_t saved_counter = pass.location_counter;
    uint16_t before = symbols.symbol_count;
    pass.location_counter = 0;
    define_label();
    pass.location_counter = saved_counter;
    if (symbols.symbol_count != before) symbols.attributes[symbols.current_symbol] |= ATTR_EXTERNAL;
    fields.label_field[0] = 0;
}

}  // namespace

bool declare_externals() {
    if (!equal_nocase(fields.mnemonic_field, ".EXTERNAL")) return false;
    if (!(program.model_flags & MODEL_GIVEN)) {
        report_error(MSG_NEED_MODEL);
        return true;
    }
    program.externals_used = 0xFF;
    if (pass.current_pass == 2) return true;
    if (fields.operand1_field[0] == 0) {
        report_error(MSG_MISSING_OPERAND);
        return true;
    }
    // operand 1, operand 2, then every further token; an empty operand 2
    // ends the list after the first name.
    char second[FIELD_SIZE];
    std::strcpy(second, fields.operand2_field);
    declare_external(fields.operand1_field);
    if (second[0] == 0) return true;
    declare_external(second);
    while (next_token()) declare_external(operands.token_buffer);
    return true;
}

uint16_t place_external() {
    const char* name = symbol_name(symbols.current_symbol);
    uint16_t symbol = symbols.current_symbol;
    uint16_t address = 0;
    if (pass.current_pass != 2) {
        probe_library(name);
    } else {
        int entry = find_external(name);
        if (entry >= 0) {
            address = run.placed_externals[entry].address;
        } else {
            uint16_t length = probe_library(name);
            address = run.end_of_program;
            if (run.placed_count >= MAX_PLACED_EXTERNALS) {
                report_error(MSG_TOO_MANY_SYMBOLS);
            } else {
                ExternalEntry& placed = run.placed_externals[run.placed_count++];
                size_t kept = std::strlen(name);
                if (kept > EXTERNAL_NAME_SIZE - 1) kept = EXTERNAL_NAME_SIZE - 1;
                std::memcpy(placed.name, name, kept);
                placed.name[kept] = 0;
                placed.address = address;
                run.end_of_program = static_cast<uint16_t>(run.end_of_program + length);
            }
        }
        // The symbol dump shows where the routine stands.
        symbols.value[symbol] = address;
    }
    symbols.current_symbol = symbol;
    operands.expr_value = address;
    return address;
}

void link_library() {
    run.undefined_dup_tail = 0;
    uint16_t handle = 0;
    if (!open_library(&handle)) return;
    for (int i = 0; i < run.placed_count; ++i) {
        uint32_t ignored = 0;
        LibraryRecordHeader header;
        if (!dos_seek(handle, 0, DosSeekFrom::START, &ignored)) {
            report_error(MSG_LIB_READ);
            break;
        }
        if (!find_record(handle, run.placed_externals[i].name, &header)) break;
        if (!read_exactly(handle, body_buffer, header.body_length)) {
            report_error(MSG_LIB_READ);
            break;
        }
        for (uint16_t at = 0; at < header.body_length; ++at) put_output_byte(body_buffer[at]);
    }
    dos_close(handle);
}

}  // namespace qvasm16
