// omf.h: the object module of the SMALL model: the header records built
// from pass 1, the stream of LEDATA and FIXUPP records that carries the
// program's bytes, the segment fixups of %CODE, %DATA and %STACK, and MODEND.
// The record bytes themselves are built by omf_record.h.
#pragma once
#include <cstdint>

#include "state.h"

// Segment indices (in SEGDEF order) and the LEDATA segment field.
constexpr uint8_t OMF_SEGMENT_CODE = 1;
constexpr uint8_t OMF_SEGMENT_DATA = 2;
constexpr uint8_t OMF_SEGMENT_STACK = 3;

// Kinds of add_segment_fixup.
constexpr uint8_t FIXUP_DATA = 0;
constexpr uint8_t FIXUP_CODE = 1;
constexpr uint8_t FIXUP_STACK = 2;

// A LEDATA record is closed after the flush that brings it to this length.
constexpr uint32_t LEDATA_ROLL_LENGTH = 512;

// Appends THEADR with the module name (at most 255 characters of it) to the
// code buffer.
void write_theadr_record(const char* name);
// Appends LNAMES, SEGDEF, GRPDEF, PUBDEF, EXTDEF and COMENT from the results
// of pass 1. PUBDEF and EXTDEF are split into as many records as the lists
// need.
void write_obj_header_records();
// Records a segment fixup of the word at `offset` (an address of the active
// segment); kind FIXUP_DATA, FIXUP_CODE or FIXUP_STACK. The word lies in the
// open LEDATA record, or it is a word of the current line, emitted or about
// to be, whose fixup is placed when its bytes are written. Final pass only.
void add_segment_fixup(uint32_t offset, uint8_t kind);
// Fields of add_field_fixup: what a relocatable value fills.
enum FixupField : uint8_t {
    FIELD_OFFSET16,    // a 16-bit offset (segment-relative)
    FIELD_OFFSET32,    // a 32-bit offset (segment-relative)
    FIELD_RELATIVE16,  // a 16-bit distance from the field's end (self-relative)
    FIELD_RELATIVE32,  // a 32-bit distance from the field's end (self-relative)
    FIELD_POINTER32,   // an offset word and a segment word
    FIELD_POINTER48,   // an offset dword and a segment word
};

// What the value of symbol `slot` holds the address of: a label of the code
// or data segment, or an external; none in the TINY model and for every
// other symbol.
ValueRef symbol_value_ref(uint32_t slot);
// What $ holds the address of: the active segment's location.
ValueRef location_value_ref();
// Records the fixup of a field at `address` of the active segment whose
// value holds `ref`'s address: the field holds the label's offset in this
// module, or an external's addend, and the linker adds the rest. A relative
// field to a label of this module needs none. Final pass of the SMALL model
// only; nothing for REF_NONE.
void add_field_fixup(uint32_t address, uint8_t field, ValueRef ref);
// A data item of `size` bytes at `address` (DW, DD, a structure member)
// whose value holds `ref`'s address: a word gets an offset fixup, a dword a
// pointer fixup (offset and segment), or in 32-bit code, where a dword is a
// near address, a 32-bit offset fixup; a byte cannot hold an external's
// address (23h). Other sizes get none.
void add_item_fixup(uint32_t address, uint32_t size, ValueRef ref);
// An 8-bit field cannot hold an external's address: reports 23h (final
// pass) and returns true for a value that would need one.
bool refuse_external_byte(ValueRef ref);

// Appends MODEND, with the start address when one was named.
void write_modend_record();

// Opens a LEDATA record of segment `segment_index` whose first byte has the
// address `offset` (its low 16 bits go into the record). A record still open
// is closed first. Final pass only; the record goes straight to the target
// file.
void open_ledata_record(uint8_t segment_index, uint32_t offset);
// Closes the open LEDATA record, if any: its length goes into its patch
// entry, then its checksum byte and the pending FIXUPP records follow.
void close_ledata_record();
// True while a LEDATA record is open.
bool ledata_record_open();
// Writes program bytes to the target file. With a LEDATA record open they
// become its data: a record is split before it would pass 1024 data bytes
// (never through a fixed-up word), and after the call that brings it to 512
// bytes it is closed and the next one opened at the segment's counter (just
// before the next bytes, so that a fixup added after the flush still finds
// its word). With no record open the bytes are a record of their own
// (.DOSSEG's comment before the first segment) and are written as they are.
void write_ledata_bytes(const uint8_t* bytes, uint32_t length);
// After MODEND: writes the final length of every LEDATA record at its place
// in the target file.
void patch_ledata_lengths();

// Puts the state of the object writer back to its start (the run's reset calls it).
void reset_omf_writer();
