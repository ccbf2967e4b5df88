// state.cpp: definitions and reset of the process-wide state (see state.h).
#include "state.h"

// Holds the settings and decoder state as plain globals. The start values stand both here and in
// reset_disassembler_state, so a change to one must be made in the other.
char input_file_name[INPUT_NAME_MAX + 1];
uint32_t listing_origin;
uint32_t skip_count;
uint8_t decode_mode = 16;
bool show_offsets = true;
bool show_hex_bytes = true;

uint8_t address_size = 16;
uint8_t operand_size = 16;
bool prefix_opsize;
bool prefix_adsize;
bool prefix_lock;
bool prefix_rep;
bool prefix_repne;
bool decode_invalid;
bool size_suffix;
int size_qualifier_pending;
uint32_t current_offset;

void reset_disassembler_state() {
    // Ending the string at its first character is enough; the older characters behind it stay.
    input_file_name[0] = 0;
    listing_origin = 0;
    skip_count = 0;
    decode_mode = 16;
    show_offsets = true;
    show_hex_bytes = true;
    address_size = operand_size = 16;
    prefix_opsize = prefix_adsize = prefix_lock = prefix_rep = prefix_repne = false;
    decode_invalid = false;
    size_suffix = false;
    size_qualifier_pending = 0;
    current_offset = 0;
}
