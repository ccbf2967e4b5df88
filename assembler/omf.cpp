// omf.cpp: maps the assembler's segments, names and fixups onto OMF records.
//
// The header records (THEADR, LNAMES, SEGDEF, GRPDEF, PUBDEF, EXTDEF, COMENT)
// and MODEND go into the code buffer, which the driver writes. The program's
// bytes travel in a stream of LEDATA records, each followed by the FIXUPP
// records of its segment fixups; the stream is written straight to the
// target file, and every LEDATA length is patched in at the end.
//
// Fixed numbering: names 1 "" 2 DGROUP 3 DATA 4 CODE 5 STACK 6 _DATA
// 7 _TEXT; segments 1 _TEXT, 2 _DATA, 3 STACK; groups 1 (data) and 2 (stack).
//
// Entry points: write_theadr_record, write_obj_header_records,
// add_segment_fixup, write_modend_record, open_ledata_record,
// close_ledata_record, ledata_record_open, write_ledata_bytes,
// patch_ledata_lengths.
#include "omf.h"

#include <cstdio>
#include <cstring>

#include "code_buffer.h"
#include "errors.h"
#include "messages.h"
#include "omf_record.h"
#include "platform.h"
#include "state.h"
#include "symbols.h"

namespace {

// The state of the object writer that no other module reads, reset by reset_omf_writer.
struct OmfWriterState {
    uint16_t fixup_length = 0;         // bytes used in fixup_buffer
    uint8_t omf_segments_written = 0;  // SEGDEFs in the header: 01h code, 02h data, 04h stack
    uint32_t ledata_start = 0;         // address of the open record's first data byte
    bool ledata_roll_pending = false;  // the open record reached 512: closed before the next bytes
    uint32_t ledata_roll_start = 0;    // where the record after it starts
    PendingFixup pending_fixups[PENDING_FIXUP_SLOTS] = {};  // fixups of bytes not yet written
    uint16_t pending_fixup_count = 0;                       // pending_fixups in use
    bool segment_limit_reported = false;  // 1Ah given for bytes past offset FFFEh of a segment
};
OmfWriterState omf_writer;

}  // namespace

void reset_omf_writer() { omf_writer = OmfWriterState{}; }

namespace {

// ACBP bytes: paragraph-aligned public segment, and the stack segment.
constexpr uint8_t ACBP_PUBLIC = 0x68;
constexpr uint8_t ACBP_STACK = 0x74;

// LNAMES indices.
constexpr uint8_t NAME_EMPTY = 1;
constexpr uint8_t NAME_DGROUP = 2;
constexpr uint8_t NAME_DATA = 3;
constexpr uint8_t NAME_CODE = 4;
constexpr uint8_t NAME_STACK = 5;
constexpr uint8_t NAME__DATA = 6;
constexpr uint8_t NAME__TEXT = 7;

constexpr uint32_t LEDATA_HEAD_LENGTH = 4;  // segment index, offset, checksum byte
constexpr uint32_t MAX_PUBLIC_NAME = PUBLIC_NAME_MAX;
constexpr uint32_t MAX_EXTERNAL_NAME = EXTERNAL_NAME_SIZE - 1;

// The index of a segment (1 code, 2 data, 3 stack) among the SEGDEF records
// written. With all three written it is the segment's own number; a module
// without some of them closes the gaps, so that every reference names a
// record that exists. A segment that was not written keeps its number.
uint8_t segdef_index(uint8_t segment) {
    static const uint8_t used_bits[4] = {0, SEG_CODE_USED, SEG_DATA_USED, SEG_STACK_GIVEN};
    if (segment > 3 || !(omf_writer.omf_segments_written & used_bits[segment])) return segment;
    uint8_t index = 0;
    for (uint8_t s = 1; s <= segment; ++s)
        if (omf_writer.omf_segments_written & used_bits[s]) ++index;
    return index;
}

// The index of a group (1 the data GRPDEF, 2 the stack GRPDEF). Both name
// DGROUP, so when only one of them was written it stands for either.
uint8_t grpdef_index(uint8_t group) {
    bool data = omf_writer.omf_segments_written & SEG_DATA_USED,
         stack = omf_writer.omf_segments_written & SEG_STACK_GIVEN;
    return data != stack ? 1 : group;
}

void emit_record(OmfRecord* record) {
    uint32_t size = end_omf_record(record);
    for (uint32_t i = 0; i < size; ++i) emit_byte(record->bytes[i]);
}

// ---- header records ----

void emit_lnames() {
    static const char* const names[] = {"", "DGROUP", "DATA", "CODE", "STACK", "_DATA", "_TEXT"};
    OmfRecord record;
    begin_omf_record(&record, OMF_LNAMES);
    for (const char* name : names) put_omf_name(&record, name, strlen(name));
    emit_record(&record);
}

void emit_segdef(uint8_t acbp, uint16_t length, uint8_t name, uint8_t class_name) {
    OmfRecord record;
    begin_omf_record(&record, OMF_SEGDEF);
    put_omf_byte(&record, acbp);
    put_omf_word(&record, length);
    put_omf_byte(&record, name);
    put_omf_byte(&record, class_name);
    put_omf_byte(&record, NAME_EMPTY);  // overlay name
    emit_record(&record);
}

void emit_grpdef(uint8_t segment_index) {
    OmfRecord record;
    begin_omf_record(&record, OMF_GRPDEF);
    put_omf_byte(&record, NAME_DGROUP);
    put_omf_byte(&record, 0xFF);  // a segment index follows
    put_omf_byte(&record, segdef_index(segment_index));
    emit_record(&record);
}

// A PUBDEF record's base: the segment that holds its publics, with DGROUP
// for the data segment.
void begin_pubdef(OmfRecord* record, uint8_t segment) {
    begin_omf_record(record, OMF_PUBDEF);
    put_omf_byte(record, segment == OMF_SEGMENT_DATA ? grpdef_index(1) : 0);  // group index
    put_omf_byte(record, segdef_index(segment));                              // base segment
}

// Every public that names a symbol, with the low 16 bits of its value: the
// code segment's publics first, then the data segment's, each in records
// based on their own segment. A record that would pass the record limit is
// closed and another begun. With no public symbol at all, one empty record
// of the code segment is written.
void emit_pubdefs() {
    uint8_t segment_of[PUBLIC_LIST_SIZE];  // 0: no symbol
    bool any = false;
    for (uint16_t i = 0; i < object_state.public_count; ++i) {
        PublicEntry* entry = &object_state.public_list[i];
        segment_of[i] = 0;
        if (!find_symbol(entry->name)) continue;
        const SymbolEntry& symbol = symbol_state.symbol_table[symbol_state.found_symbol];
        entry->offset = (uint16_t)symbol.value;
        segment_of[i] = symbol.in_data ? OMF_SEGMENT_DATA : OMF_SEGMENT_CODE;
        any = true;
    }
    for (uint8_t segment = OMF_SEGMENT_CODE; segment <= OMF_SEGMENT_DATA; ++segment) {
        OmfRecord record;
        bool begun = false;
        for (uint16_t i = 0; i < object_state.public_count; ++i) {
            if (segment_of[i] != segment) continue;
            const PublicEntry* entry = &object_state.public_list[i];
            uint32_t length = (uint32_t)strnlen(entry->name, MAX_PUBLIC_NAME);
            if (begun && !omf_room(&record, length + 4)) {
                emit_record(&record);
                begun = false;
            }
            if (!begun) begin_pubdef(&record, segment);
            begun = true;
            put_omf_name(&record, entry->name, length);
            put_omf_word(&record, entry->offset);
            put_omf_byte(&record, 0);  // type index
        }
        if (begun) emit_record(&record);
    }
    if (!any) {
        OmfRecord record;
        begin_pubdef(&record, OMF_SEGMENT_CODE);
        emit_record(&record);
    }
}

void emit_extdefs() {
    OmfRecord record;
    begin_omf_record(&record, OMF_EXTDEF);
    for (uint16_t i = 0; i < symbol_state.external_count; ++i) {
        uint32_t length = (uint32_t)strnlen(symbol_state.external_list[i], MAX_EXTERNAL_NAME);
        if (!omf_room(&record, length + 2)) {
            emit_record(&record);
            begin_omf_record(&record, OMF_EXTDEF);
        }
        put_omf_name(&record, symbol_state.external_list[i], length);
        put_omf_byte(&record, 0);  // type index
    }
    emit_record(&record);
}

void emit_link_pass_comment() {
    OmfRecord record;
    begin_omf_record(&record, OMF_COMENT);
    put_omf_byte(&record, 0x00);  // attributes
    put_omf_byte(&record, 0xA2);  // class: link pass separator
    put_omf_byte(&record, 0x01);
    emit_record(&record);
}

// ---- the LEDATA stream ----

void write_record(OmfRecord* record) {
    uint32_t size = end_omf_record(record);
    write_target_bytes(record->bytes, size);
}

uint32_t target_position() {
    if (!run_state.target_file) return 0;
    long position = platform_tell(run_state.target_file);
    return position < 0 ? 0 : (uint32_t)position;
}

uint32_t ledata_data_length() { return object_state.ledata_length - LEDATA_HEAD_LENGTH; }

// Adds the subrecord of a fixup whose field lies in the open record.
void place_fixup(const PendingFixup& fixup) {
    if (omf_writer.fixup_length + 2u + fixup.tail_size > FIXUP_BUFFER_SIZE) {
        fail_internal("fixup buffer full");
        return;
    }
    uint32_t d = fixup.offset - omf_writer.ledata_start;  // 0..3FFh: the record holds at most 1024 bytes
    uint8_t* out = object_state.fixup_buffer + omf_writer.fixup_length;
    out[0] = (uint8_t)(fixup.locat | (d >> 8));  // fixup, mode, location type, high bits of d
    out[1] = (uint8_t)d;
    memcpy(out + 2, fixup.tail, fixup.tail_size);
    omf_writer.fixup_length = (uint16_t)(omf_writer.fixup_length + 2 + fixup.tail_size);
}

// The bytes of an index field: one below 80h, else two (high byte with
// bit 7 set first).
uint8_t put_index(uint8_t* out, uint16_t index) {
    if (index < 0x80) {
        out[0] = (uint8_t)index;
        return 1;
    }
    out[0] = (uint8_t)(0x80 | (index >> 8));
    out[1] = (uint8_t)index;
    return 2;
}

uint8_t index_size(uint8_t first) { return (first & 0x80) ? 2 : 1; }

// The length of the subrecord at `p`, as place_fixup builds them: locat,
// fix data, the frame datum unless the frame is given by the target
// (methods 4 and 5), the target datum, and a displacement when bit 2 of the
// fix data is clear.
uint32_t fixup_subrecord_size(const uint8_t* p) {
    uint8_t fix_data = p[2];
    uint32_t n = 3;
    if (((fix_data >> 4) & 7) < 3) n += index_size(p[n]);
    n += index_size(p[n]);
    if (!(fix_data & 4)) n += 2;
    return n;
}

// Places a fixup whose field is written already, or keeps it until its
// bytes reach the stream.
void queue_fixup(const PendingFixup& fixup) {
    uint32_t written_end = omf_writer.ledata_start + ledata_data_length();
    if (fixup.offset >= omf_writer.ledata_start && fixup.offset + fixup.width <= written_end) {
        place_fixup(fixup);
    } else if (fixup.offset >= written_end) {
        if (omf_writer.pending_fixup_count >= PENDING_FIXUP_SLOTS) {
            fail_internal("too many fixups on one line");
            return;
        }
        omf_writer.pending_fixups[omf_writer.pending_fixup_count++] = fixup;
    } else {
        fail_internal("fixup outside the open LEDATA record");
    }
}

// The index of the EXTDEF name `name` (1-based), or 0.
uint16_t external_index(const char* name) {
    for (uint16_t i = 0; i < symbol_state.external_count; ++i)
        if (strncmp(symbol_state.external_list[i], name, EXTERNAL_NAME_SIZE) == 0) return (uint16_t)(i + 1);
    return 0;
}

// Places the pending fixups whose words now lie in the written data.
void place_written_fixups() {
    uint32_t written_end = omf_writer.ledata_start + ledata_data_length();
    uint16_t kept = 0;
    for (uint16_t i = 0; i < omf_writer.pending_fixup_count; ++i) {
        if (omf_writer.pending_fixups[i].offset + omf_writer.pending_fixups[i].width <= written_end)
            place_fixup(omf_writer.pending_fixups[i]);
        else
            omf_writer.pending_fixups[kept++] = omf_writer.pending_fixups[i];
    }
    omf_writer.pending_fixup_count = kept;
}

void write_fixupp_records() {
    uint32_t done = 0;
    while (done < omf_writer.fixup_length) {
        OmfRecord record;
        begin_omf_record(&record, OMF_FIXUPP);
        for (;;) {
            uint32_t size =
                done < omf_writer.fixup_length ? fixup_subrecord_size(object_state.fixup_buffer + done) : 0;
            if (size == 0 || !omf_room(&record, size)) break;
            for (uint32_t i = 0; i < size; ++i) put_omf_byte(&record, object_state.fixup_buffer[done + i]);
            done += size;
        }
        write_record(&record);
    }
    omf_writer.fixup_length = 0;
}

// Closes the open record: length into its patch entry, checksum byte 00h
// (allowed for LEDATA), then its FIXUPP records.
void end_ledata_record() {
    if (object_state.ledata_has_slot)
        object_state.ledata_patch_list[object_state.ledata_patch_count - 1].length =
            (uint16_t)object_state.ledata_length;
    static const uint8_t no_checksum = 0;
    write_target_bytes(&no_checksum, 1);
    write_fixupp_records();
    object_state.ledata_segment = 0;
    omf_writer.ledata_roll_pending = false;
}

void start_ledata_record(uint8_t segment_index, uint32_t offset) {
    bool previous_had_slot = object_state.ledata_has_slot;
    object_state.ledata_has_slot = object_state.ledata_patch_count < LEDATA_PATCH_SLOTS;
    uint32_t position = target_position() + 1;
    if (object_state.ledata_has_slot) {
        object_state.ledata_patch_list[object_state.ledata_patch_count].position = position;
        object_state.ledata_patch_list[object_state.ledata_patch_count].length = 0;
        ++object_state.ledata_patch_count;
    } else if (previous_had_slot) {
        // Once, for the first record the list cannot hold.
        report_error(PASS_SEL_FINAL | ERR_SEGMENT_LIMIT);
    }
    // Type, length 0 (patched at the end), segment index, offset.
    const uint8_t head[6] = {
        OMF_LEDATA, 0, 0, segdef_index(segment_index), (uint8_t)offset, (uint8_t)(offset >> 8)};
    write_target_bytes(head, sizeof head);
    object_state.ledata_segment = segment_index;
    omf_writer.ledata_start = offset;
    object_state.ledata_length = LEDATA_HEAD_LENGTH;
    omf_writer.ledata_roll_pending = false;
}

// Ends the open record and opens the next one of the same segment.
void continue_ledata_record(uint32_t offset) {
    uint8_t segment_index = object_state.ledata_segment;
    end_ledata_record();
    start_ledata_record(segment_index, offset);
}

// How many of the `take` bytes from address `from` go into this record so
// that no pending fixup field is cut in two.
uint32_t keep_words_whole(uint32_t from, uint32_t take) {
    for (uint16_t i = 0; i < omf_writer.pending_fixup_count; ++i) {
        const PendingFixup& fixup = omf_writer.pending_fixups[i];
        if (fixup.offset >= from && fixup.offset < from + take && fixup.offset + fixup.width > from + take)
            take = fixup.offset - from;
    }
    return take;
}

}  // namespace

void write_theadr_record(const char* name) {
    OmfRecord record;
    begin_omf_record(&record, OMF_THEADR);
    put_omf_name(&record, name, strnlen(name, 255));
    emit_record(&record);
}

void write_obj_header_records() {
    omf_writer.omf_segments_written =
        pass_state.segment_state & (SEG_CODE_USED | SEG_DATA_USED | SEG_STACK_GIVEN);
    emit_lnames();
    if (pass_state.segment_state & SEG_CODE_USED)
        emit_segdef(ACBP_PUBLIC, (uint16_t)pass_state.code_counter, NAME__TEXT, NAME_CODE);
    if (pass_state.segment_state & SEG_DATA_USED)
        emit_segdef(ACBP_PUBLIC, (uint16_t)pass_state.data_counter, NAME__DATA, NAME_DATA);
    if (pass_state.segment_state & SEG_STACK_GIVEN)
        emit_segdef(ACBP_STACK, object_state.stack_size, NAME_STACK, NAME_STACK);
    if (pass_state.segment_state & SEG_DATA_USED) emit_grpdef(OMF_SEGMENT_DATA);
    if (pass_state.segment_state & SEG_STACK_GIVEN) emit_grpdef(OMF_SEGMENT_STACK);
    if (object_state.public_count > 0) emit_pubdefs();
    if (symbol_state.external_count > 0) emit_extdefs();
    emit_link_pass_comment();
}

void add_segment_fixup(uint32_t offset, uint8_t kind) {
    if (run_state.current_pass != PASS_FINAL || object_state.ledata_segment == 0) return;
    PendingFixup fixup{};
    fixup.offset = offset;
    fixup.width = 2;
    fixup.locat = 0xC8;  // fixup, segment-relative, segment base
    fixup.tail_size = 3;
    if (kind == FIXUP_DATA) {
        // DGROUP: frame and target by group index, no displacement.
        uint8_t frame = (pass_state.segment_state & SEG_CODE_ACTIVE) ? 1 : 2;
        fixup.tail[0] = 0x15;
        fixup.tail[1] = grpdef_index(frame);
        fixup.tail[2] = grpdef_index(1);
    } else {
        // The segment's own paragraph: frame and target by the same segment
        // index, no displacement.
        uint8_t target =
            segdef_index((kind == FIXUP_STACK && (pass_state.segment_state & SEG_STACK_GIVEN)) ? 3 : 1);
        fixup.tail[0] = 0x04;
        fixup.tail[1] = target;
        fixup.tail[2] = target;
    }
    queue_fixup(fixup);
}

ValueRef symbol_value_ref(uint32_t slot) {
    if (object_state.memory_model != MODEL_SMALL || slot < PREDEFINED_COUNT ||
        slot >= (uint32_t)symbol_state.symbol_count)
        return ValueRef{};
    const SymbolEntry& symbol = symbol_state.symbol_table[slot];
    if (symbol.attr & ATTR_EQU) return ValueRef{};
    if (symbol.attr & ATTR_EXTERNAL) {
        uint16_t index = external_index(symbol.name);
        return index ? ValueRef{REF_EXTERNAL, index} : ValueRef{};
    }
    return ValueRef{REF_SEGMENT, symbol.in_data ? OMF_SEGMENT_DATA : OMF_SEGMENT_CODE};
}

ValueRef location_value_ref() {
    if (object_state.memory_model != MODEL_SMALL) return ValueRef{};
    return ValueRef{REF_SEGMENT, pass_switches.current_counter == &pass_state.data_counter
                                     ? OMF_SEGMENT_DATA
                                     : OMF_SEGMENT_CODE};
}

void add_field_fixup(uint32_t address, uint8_t field, ValueRef ref) {
    if (run_state.current_pass != PASS_FINAL || object_state.memory_model != MODEL_SMALL ||
        ref.kind == REF_NONE)
        return;
    if (object_state.ledata_segment == 0) return;
    bool relative = field == FIELD_RELATIVE16 || field == FIELD_RELATIVE32;
    if (relative && ref.kind != REF_EXTERNAL) return;  // the distance inside the segment is known
    // OMF location types: 1 offset, 3 pointer, 9 32-bit offset, 11 48-bit pointer.
    static const uint8_t location_of[] = {1, 9, 1, 9, 3, 11};
    static const uint8_t width_of[] = {2, 4, 2, 4, 4, 6};
    if (field >= sizeof location_of) {
        fail_internal("unknown fixup field");
        return;
    }
    PendingFixup fixup{};
    fixup.offset = address;
    fixup.width = width_of[field];
    fixup.locat = (uint8_t)(0x80 | (relative ? 0 : 0x40) | location_of[field] << 2);
    uint8_t* tail = fixup.tail;
    if (ref.kind == REF_EXTERNAL) {
        tail[0] = 0x56;  // frame by target, target by external index, no displacement
        fixup.tail_size = (uint8_t)(1 + put_index(tail + 1, ref.index));
    } else if (ref.index == OMF_SEGMENT_DATA) {
        tail[0] = 0x14;  // frame DGROUP, target by segment index, no displacement
        tail[1] = grpdef_index(1);
        tail[2] = segdef_index(OMF_SEGMENT_DATA);
        fixup.tail_size = 3;
    } else {
        tail[0] = 0x54;  // frame by target, target by segment index, no displacement
        tail[1] = segdef_index(OMF_SEGMENT_CODE);
        fixup.tail_size = 2;
    }
    queue_fixup(fixup);
}

void add_item_fixup(uint32_t address, uint32_t size, ValueRef ref) {
    if (size == 1)
        refuse_external_byte(ref);
    else if (size == 2)
        add_field_fixup(address, FIELD_OFFSET16, ref);
    else if (size == 4)
        add_field_fixup(address, pass_switches.pmode ? FIELD_OFFSET32 : FIELD_POINTER32, ref);
}

bool refuse_external_byte(ValueRef ref) {
    if (ref.kind != REF_EXTERNAL) return false;
    report_error(PASS_SEL_FINAL | ERR_TYPE_ILLEGAL);
    return true;
}

void write_modend_record() {
    OmfRecord record;
    begin_omf_record(&record, OMF_MODEND);
    if (object_state.start_offset_set) {
        put_omf_byte(&record, 0xC1);  // main module with a start address
        put_omf_byte(&record, 0x00);  // frame and target by segment index, with displacement
        put_omf_byte(&record, segdef_index(OMF_SEGMENT_CODE));  // frame datum
        put_omf_byte(&record, segdef_index(OMF_SEGMENT_CODE));  // target datum
        put_omf_word(&record, (uint16_t)object_state.start_offset);
    } else {
        put_omf_byte(&record, 0x01);  // non-main module without start address
    }
    emit_record(&record);
}

void open_ledata_record(uint8_t segment_index, uint32_t offset) {
    if (run_state.current_pass != PASS_FINAL) return;
    close_ledata_record();
    // Bytes still waiting belong before the record.
    write_target_bytes(run_state.code_buffer, pass_state.code_length);
    pass_state.code_length = 0;
    start_ledata_record(segment_index, offset);
}

void close_ledata_record() {
    if (object_state.ledata_segment == 0) return;
    if (pass_state.code_length > 0) {
        write_ledata_bytes(run_state.code_buffer, pass_state.code_length);
        pass_state.code_length = 0;
    }
    // A record that reached 512 bytes is followed by its successor, even
    // when no byte comes after it.
    if (omf_writer.ledata_roll_pending) continue_ledata_record(omf_writer.ledata_roll_start);
    if (omf_writer.pending_fixup_count > 0) {
        fail_internal("fixup of a field that was never written");
        omf_writer.pending_fixup_count = 0;
    }
    end_ledata_record();
}

bool ledata_record_open() { return object_state.ledata_segment != 0; }

void write_ledata_bytes(const uint8_t* bytes, uint32_t length) {
    if (object_state.ledata_segment == 0) {
        write_target_bytes(bytes, length);
        return;
    }
    while (length > 0) {
        if (omf_writer.ledata_roll_pending) continue_ledata_record(omf_writer.ledata_roll_start);
        uint32_t from = omf_writer.ledata_start + ledata_data_length();
        uint32_t room = OMF_LEDATA_DATA_LIMIT - ledata_data_length();
        uint32_t take = length < room ? length : room;
        if (take < length) take = keep_words_whole(from, take);
        // A SEGDEF length and the LEDATA offsets are 16-bit: a byte at offset
        // FFFFh or beyond would give a wrapped length and records that
        // overwrite the segment's start.
        if (from + take > 0xFFFF && !omf_writer.segment_limit_reported) {
            report_error(PASS_SEL_FINAL | ERR_SEGMENT_LIMIT);
            omf_writer.segment_limit_reported = true;
        }
        write_target_bytes(bytes, take);
        object_state.ledata_length += take;
        place_written_fixups();
        bytes += take;
        length -= take;
        if (length > 0) continue_ledata_record(from + take);
    }
    if (object_state.ledata_length >= LEDATA_ROLL_LENGTH && !omf_writer.ledata_roll_pending) {
        omf_writer.ledata_roll_pending = true;
        omf_writer.ledata_roll_start = object_state.ledata_segment == OMF_SEGMENT_CODE
                                           ? pass_state.code_counter
                                           : pass_state.data_counter;
    }
}

void patch_ledata_lengths() {
    if (!run_state.target_file) return;
    for (uint16_t i = 0; i < object_state.ledata_patch_count; ++i) {
        const uint8_t length[2] = {(uint8_t)object_state.ledata_patch_list[i].length,
                                   (uint8_t)(object_state.ledata_patch_list[i].length >> 8)};
        if (!platform_seek(run_state.target_file, (long)object_state.ledata_patch_list[i].position,
                           SeekFrom::START)) {
            report_write_error();
            return;
        }
        write_target_bytes(length, sizeof length);
    }
    platform_seek(run_state.target_file, 0, SeekFrom::END);
}
