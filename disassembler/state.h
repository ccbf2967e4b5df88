// state.h: all process-wide state of the disassembler, with reset_disassembler_state().
//
// Set by the command line (command_line.cpp), read by the decoder and the
// listing writer; the decoder state lives for one instruction.
#pragma once
#include <cstdint>

constexpr int INPUT_NAME_MAX = 128;  // characters of the file name that are kept

// --- set by the command line -------------------------------------------------
extern char input_file_name[INPUT_NAME_MAX + 1];  // the file to disassemble; the last name wins
extern uint32_t listing_origin;                   // offset shown for the first byte decoded (/o0x)
extern uint32_t skip_count;                       // bytes at the start of the file not loaded (/e0x)
extern uint8_t decode_mode;                       // 16 or 32: default operand and address size (/b, /B)
extern bool show_offsets;                         // offset column (/N turns it off)
extern bool show_hex_bytes;                       // hex byte column (/n turns it off)

// --- decoder state, for one instruction ----------------------------------------
extern uint8_t address_size;        // 16 or 32, toggled by a 67h that no map took
extern uint8_t operand_size;        // 16 or 32, toggled by a 66h that no map took
extern bool prefix_opsize;          // a 66h is pending (seen and not taken)
extern bool prefix_adsize;          // a 67h is pending
extern bool prefix_lock;            // an F0h is pending
extern bool prefix_rep;             // an F3h is pending
extern bool prefix_repne;           // an F2h is pending
extern bool decode_invalid;         // the bytes are shown as one data byte
extern bool size_suffix;            // the mnemonic gets a size letter
extern int size_qualifier_pending;  // 1 while the size word is still to be printed
extern uint32_t current_offset;     // listing origin plus the bytes decoded so far

// Sets every variable above to its start value.
void reset_disassembler_state();
