// segments.cpp: memory model, segments and layout directives.
//
// Entry points (called by dispatch_directive): select_memory_model (.MODEL),
// enter_code_segment (.CODE), enter_data_segment (.DATA), set_stack_size
// (.STACK), emit_start_prologue (.START), emit_dos_exit (.EXIT),
// write_dosseg_record (.DOSSEG), patch_checksum_byte (.CHECKSUM),
// set_origin (ORG, ORGNF) and align_counter (.EVEN, .PARA, .PAGE, .ALIGN).
// For the driver: rewrite_start_stub after the final pass of a .COM run with
// .START, and check_output_in_segment after each statement.
//
// In the TINY model the target file holds the program's bytes from address
// COM_ORIGIN on, one after the other; in the SMALL model .CODE and .DATA
// close the open LEDATA record and open one for the segment they enter.
#include "segments.h"

#include <cstdio>
#include <cstring>

#include "code_buffer.h"
#include "errors.h"
#include "list_writer.h"
#include "messages.h"
#include "omf.h"
#include "operands.h"
#include "platform.h"
#include "state.h"

namespace {

// The state of the layout directives that no other module reads, reset by reset_segments_state.
struct SegmentsState {
    uint32_t start_stub_position = 0;  // file offset of the .START stub
};
SegmentsState segments_state;

}  // namespace

void reset_segments_state() { segments_state = SegmentsState{}; }

const uint8_t com_start_stub[COM_START_STUB_SIZE] = {
    0x50,              // push ax
    0x53,              // push bx
    0x51,              // push cx
    0xB4, 0x4A,        // mov ah,4Ah (resize memory block)
    0xBB, 0x00, 0x00,  // mov bx,S
    0xB1, 0x04,        // mov cl,4
    0xD3, 0xEB,        // shr bx,cl
    0x43,              // inc bx
    0xCD, 0x21,        // int 21h
    0x59,              // pop cx
    0x5B,              // pop bx
    0x58,              // pop ax
    0xBC, 0x00, 0x00,  // mov sp,S
};
const uint8_t exit_stub[EXIT_STUB_SIZE] = {0xB4, 0x4C, 0xCD, 0x21};
const uint8_t exit_code_stub[EXIT_CODE_STUB_SIZE] = {0xB8, 0x00, 0x4C, 0xCD, 0x21};

// Where S stands in com_start_stub: the operands of mov bx,S and mov sp,S.
constexpr int STUB_SIZE_BX = 6;
constexpr int STUB_SIZE_SP = 19;

constexpr uint32_t ORG_FILL_LIMIT = 0x200000;  // filler bytes one ORG may emit, as many as one DUP

static void emit_bytes(const uint8_t* bytes, int count) {
    for (int i = 0; i < count; i++) emit_byte(bytes[i]);
}

// Bytes already in the target file, read and rewritten in place; the write
// position is kept. False when the file cannot give them.
static bool read_back_target_bytes(uint32_t position, uint8_t* bytes, uint32_t count) {
    if (run_state.target_file == nullptr) return false;
    long end = platform_tell(run_state.target_file);
    bool ok = platform_seek(run_state.target_file, static_cast<long>(position), SeekFrom::START) &&
              platform_read(run_state.target_file, bytes, count) == count;
    platform_seek(run_state.target_file, end, SeekFrom::START);
    return ok;
}

static void rewrite_target_bytes(uint32_t position, const uint8_t* bytes, uint32_t count) {
    if (run_state.target_file == nullptr) return;
    long end = platform_tell(run_state.target_file);
    if (!platform_seek(run_state.target_file, static_cast<long>(position), SeekFrom::START)) {
        report_write_error();
        return;
    }
    write_target_bytes(bytes, count);
    platform_seek(run_state.target_file, end, SeekFrom::START);
}

// ---- .MODEL ----

// The operand must be one of the model keywords TINY and SMALL, found as a
// symbol: they alone (with the 8-bit registers) carry CLASS_REG8 among the
// classes the row admits. A number (the constant 1 matches the row through
// CLASS_NONE), a label or an empty field names no model and is refused as
// the row would refuse it; memory_model stays as it was.
void select_memory_model() {
    if ((run_state.op1_type & CLASS_REG8) == 0) {
        report_error(PASS_SEL_FINAL | ERR_SYNTAX);
        return;
    }
    uint8_t model = static_cast<uint8_t>(symbol_state.symbol_table[symbol_state.found_symbol & 0xFFFF].value);
    object_state.memory_model = model;
    switch (model) {
        case MODEL_TINY:
            pass_state.segment_state |= SEG_MODEL_GIVEN;
            pass_state.code_counter = COM_ORIGIN;
            break;
        case MODEL_SMALL:
            pass_state.segment_state |= SEG_MODEL_GIVEN;
            pass_state.code_counter = 0;
            pass_state.data_counter = 0;
            break;
        default: report_error(PASS_SEL_FINAL | ERR_UNKNOWN_MODEL); break;
    }
}

// ---- .CODE and .DATA ----

// Switches the object module's output to the segment `active_bit` names:
// closes the other segment's open record, opens one for this segment when it
// was not active. Final pass of the SMALL model only.
static void switch_ledata_record(uint8_t active_bit, uint8_t segment_index, uint32_t counter) {
    if (run_state.current_pass != PASS_FINAL || object_state.memory_model != MODEL_SMALL) return;
    uint8_t other_bit = (active_bit == SEG_CODE_ACTIVE) ? SEG_DATA_ACTIVE : SEG_CODE_ACTIVE;
    if (pass_state.segment_state & other_bit) close_ledata_record();
    if ((pass_state.segment_state & active_bit) == 0) open_ledata_record(segment_index, counter);
}

void enter_code_segment() {
    if ((pass_state.segment_state & SEG_MODEL_GIVEN) == 0) {
        report_error(PASS_SEL_FINAL | ERR_NEED_MODEL);
        return;
    }
    switch_ledata_record(SEG_CODE_ACTIVE, 1, pass_state.code_counter);
    pass_switches.current_counter = &pass_state.code_counter;
    pass_state.segment_state =
        static_cast<uint8_t>((pass_state.segment_state & ~SEG_DATA_ACTIVE) | SEG_CODE_ACTIVE | SEG_CODE_USED);
}

void enter_data_segment() {
    if ((pass_state.segment_state & SEG_MODEL_GIVEN) == 0) {
        report_error(PASS_SEL_FINAL | ERR_NEED_MODEL);
        return;
    }
    if (object_state.memory_model == MODEL_TINY) report_error(PASS_SEL_FIRST | ERR_NOT_IN_COM);
    switch_ledata_record(SEG_DATA_ACTIVE, 2, pass_state.data_counter);
    pass_switches.current_counter = &pass_state.data_counter;
    pass_state.segment_state =
        static_cast<uint8_t>((pass_state.segment_state & ~SEG_CODE_ACTIVE) | SEG_DATA_ACTIVE | SEG_DATA_USED);
}

// ---- .STACK ----

// Sizes of 64..FFFCh are rounded up to a multiple of 4. FFFDh and FFFEh,
// which the row admits, would round to 10000h, which the 16-bit size and the
// stub's mov sp cannot hold: they are refused like any other bad size.
void set_stack_size() {
    if ((pass_state.segment_state & SEG_MODEL_GIVEN) == 0) {
        report_error(PASS_SEL_FINAL | ERR_NEED_MODEL);
        return;
    }
    pass_state.segment_state |= SEG_STACK_GIVEN;
    evaluate_directive_operand(2, false);
    if (run_state.expr_type == CLASS_NONE) {
        object_state.stack_size = 256;
    } else if ((run_state.expr_type & CLASS_IMM) && run_state.expr_value >= 64 &&
               run_state.expr_value <= 0xFFFC) {
        object_state.stack_size = static_cast<uint16_t>((run_state.expr_value + 3) & 0xFFFC);
    } else {
        report_error(PASS_SEL_FINAL | ERR_STACK_SIZE);
    }
}

// ---- .START and .EXIT ----

void emit_start_prologue() {
    pass_state.segment_state |= SEG_START_USED;
    if (object_state.memory_model == MODEL_SMALL) return;
    if (pass_state.code_counter != COM_ORIGIN) {
        report_error(ERR_START_NOT_AT_ORIGIN);
        return;
    }
    segments_state.start_stub_position = 0;
    pass_state.code_counter = COM_ORIGIN + COM_START_STUB_SIZE;
    if (run_state.current_pass == PASS_FINAL) emit_bytes(com_start_stub, COM_START_STUB_SIZE);
}

void emit_dos_exit() {
    evaluate_directive_operand(2, false);
    if (run_state.expr_type == CLASS_NONE) {
        emit_bytes(exit_stub, EXIT_STUB_SIZE);
        *pass_switches.current_counter += EXIT_STUB_SIZE;
    } else if (run_state.expr_type & CLASS_IMM8) {
        uint8_t stub[EXIT_CODE_STUB_SIZE];
        memcpy(stub, exit_code_stub, sizeof stub);
        stub[1] = static_cast<uint8_t>(run_state.expr_value);
        emit_bytes(stub, EXIT_CODE_STUB_SIZE);
        *pass_switches.current_counter += EXIT_CODE_STUB_SIZE;
    }
}

uint32_t start_stub_size() {
    return run_state.code_size_pass1 + object_state.stack_size + object_state.library_total;
}

void fill_start_stub(uint8_t stub[COM_START_STUB_SIZE], uint16_t size) {
    memcpy(stub, com_start_stub, COM_START_STUB_SIZE);
    stub[STUB_SIZE_BX] = stub[STUB_SIZE_SP] = static_cast<uint8_t>(size);
    stub[STUB_SIZE_BX + 1] = stub[STUB_SIZE_SP + 1] = static_cast<uint8_t>(size >> 8);
}

void rewrite_start_stub() {
    uint32_t size = start_stub_size();
    if (size > 0xFFFF) {
        report_error(PASS_SEL_FINAL | ERR_SEGMENT_LIMIT);
        return;
    }
    uint8_t stub[COM_START_STUB_SIZE];
    fill_start_stub(stub, static_cast<uint16_t>(size));
    rewrite_target_bytes(segments_state.start_stub_position, stub, COM_START_STUB_SIZE);
}

// ---- .DOSSEG ----

// The COMENT record (class 9Eh) asking the linker for the DOS segment order.
// It is a record of the object module: in a .COM image it would be six bytes
// of program that no address accounts for, so it is refused there (54h); in
// the middle of a segment it goes between two LEDATA records, never into one.
void write_dosseg_record() {
    static const uint8_t dosseg_record[6] = {0x88, 0x03, 0x00, 0x80, 0x9E, 0x57};
    if (run_state.current_pass != PASS_FINAL) return;
    if (object_state.memory_model != MODEL_SMALL) {
        report_error(PASS_SEL_FINAL | ERR_OBJ_ONLY);
        return;
    }
    if (!ledata_record_open()) {
        emit_bytes(dosseg_record, sizeof dosseg_record);
        return;
    }
    uint8_t segment_index =
        (pass_state.segment_state & SEG_DATA_ACTIVE) ? OMF_SEGMENT_DATA : OMF_SEGMENT_CODE;
    close_ledata_record();
    write_ledata_bytes(dosseg_record, sizeof dosseg_record);
    open_ledata_record(segment_index, *pass_switches.current_counter);
}

// ---- ORG, ORGNF and the alignments ----

// ORG and ORGNF move the active counter, so that in the data segment of an
// object module the filler bytes and the counter stay together. ORG 0 as the
// first line of a .COM code segment only drops the origin. In an object
// module a LEDATA record names the offset of its first byte only: after
// ORGNF has moved the counter, the next bytes start a record at their own
// address instead of following the bytes before the move.

void set_origin(bool fill) {
    if ((pass_state.segment_state & (SEG_CODE_ACTIVE | SEG_DATA_ACTIVE)) == 0) {
        report_error(PASS_SEL_FINAL | ERR_NOT_IN_SEGMENT);
        return;
    }
    uint32_t target = static_cast<uint32_t>(run_state.op1_value);
    if (object_state.memory_model == MODEL_TINY && target == 0 &&
        pass_switches.current_counter == &pass_state.code_counter && pass_state.code_counter == COM_ORIGIN) {
        pass_state.code_counter = 0;
        return;
    }
    bool moved_without_bytes = !fill && target != *pass_switches.current_counter;
    if (fill) {
        if (target < *pass_switches.current_counter) {
            report_error(PASS_SEL_FINAL | ERR_FORWARD_ONLY);
        } else if (target - *pass_switches.current_counter > ORG_FILL_LIMIT) {
            // Up to 4 GB of 90h would go to the target file, byte by byte.
            report_error(PASS_SEL_FINAL | ERR_SEGMENT_LIMIT);
        } else if (run_state.current_pass == PASS_FINAL) {
            for (uint32_t address = *pass_switches.current_counter; address < target; address++)
                emit_byte(0x90);
        }
    }
    *pass_switches.current_counter = target;
    if (moved_without_bytes && run_state.current_pass == PASS_FINAL &&
        object_state.memory_model == MODEL_SMALL && ledata_record_open()) {
        uint8_t segment_index =
            (pass_switches.current_counter == &pass_state.data_counter) ? OMF_SEGMENT_DATA : OMF_SEGMENT_CODE;
        open_ledata_record(segment_index, target);
    }
}

void align_counter(uint32_t boundary) {
    if (boundary < 2 || boundary > 4096 || (boundary & (boundary - 1)) != 0) {
        report_error(PASS_SEL_FINAL | ERR_ILLEGAL_ALIGNMENT);
        return;
    }
    uint32_t rest = *pass_switches.current_counter & (boundary - 1);
    if (rest == 0) return;
    uint32_t padding = boundary - rest;
    *pass_switches.current_counter += padding;
    if (run_state.current_pass == PASS_FINAL) {
        for (uint32_t i = 0; i < padding; i++) emit_byte(0x90);
    }
}

// ---- .CHECKSUM ----

// The stub's size bytes are still 0 in the file while the final pass runs
// and get their value after it; a run of bytes that covers them is summed
// with the values they will hold, so that the finished file sums to 0. A
// checksum byte placed on one of them would be overwritten: refused.
static bool fold_final_stub_bytes(uint8_t* bytes, uint32_t first, uint32_t count, uint32_t offset) {
    if (object_state.memory_model != MODEL_TINY || (pass_state.segment_state & SEG_START_USED) == 0)
        return true;
    uint32_t size = start_stub_size();
    static const int size_places[4] = {STUB_SIZE_BX, STUB_SIZE_BX + 1, STUB_SIZE_SP, STUB_SIZE_SP + 1};
    for (int place : size_places) {
        uint32_t position = segments_state.start_stub_position + static_cast<uint32_t>(place);
        if (position < first || position >= first + count) continue;
        if (position - first == offset) return false;
        bool high = (place == STUB_SIZE_BX + 1 || place == STUB_SIZE_SP + 1);
        bytes[position - first] = static_cast<uint8_t>(high ? size >> 8 : size);
    }
    return true;
}

// In an object module the LEDATA length words are written as 0 and get
// their value after the final pass, in the same way. The open record's
// length is known only once it is closed: when its length word lies in the
// run, `close_open` asks for the record to end at the bytes summed.
static bool fold_final_record_lengths(uint8_t* bytes, uint32_t first, uint32_t count, uint32_t offset,
                                      bool* close_open) {
    *close_open = false;
    if (object_state.memory_model != MODEL_SMALL) return true;
    for (uint16_t i = 0; i < object_state.ledata_patch_count; i++) {
        bool open =
            ledata_record_open() && object_state.ledata_has_slot && i + 1 == object_state.ledata_patch_count;
        uint16_t length = open ? static_cast<uint16_t>(object_state.ledata_length)
                               : object_state.ledata_patch_list[i].length;
        for (uint32_t half = 0; half < 2; half++) {
            uint32_t position = object_state.ledata_patch_list[i].position + half;
            if (position < first || position >= first + count) continue;
            if (position - first == offset) return false;
            bytes[position - first] = static_cast<uint8_t>(length >> (8 * half));
            if (open) *close_open = true;
        }
    }
    return true;
}

void patch_checksum_byte() {
    if (run_state.current_pass != PASS_FINAL || run_options.syntax_only) return;
    evaluate_directive_operand(2, false);
    int64_t count = run_state.expr_value;
    bool count_ok = (run_state.expr_type & CLASS_IMM) != 0;
    evaluate_directive_operand(3, false);
    int64_t offset = run_state.expr_value;
    bool offset_ok = (run_state.expr_type & CLASS_IMM) != 0;
    long end = (run_state.target_file != nullptr) ? platform_tell(run_state.target_file) : -1;
    uint32_t position = (end > 0) ? static_cast<uint32_t>(end) : 0;
    if (!count_ok || !offset_ok || count < 1 || count > 127 || offset < 0 || offset >= count ||
        position < static_cast<uint32_t>(count)) {
        report_error(PASS_SEL_FINAL | ERR_ILLEGAL_SIZE);
        return;
    }
    uint8_t bytes[127];
    uint32_t first = position - static_cast<uint32_t>(count);
    uint32_t length = static_cast<uint32_t>(count);
    bool close_open_record = false;
    if (!read_back_target_bytes(first, bytes, length) ||
        !fold_final_stub_bytes(bytes, first, length, static_cast<uint32_t>(offset)) ||
        !fold_final_record_lengths(bytes, first, length, static_cast<uint32_t>(offset), &close_open_record)) {
        report_error(PASS_SEL_FINAL | ERR_ILLEGAL_SIZE);
        return;
    }
    bytes[offset] = 0;
    uint8_t sum = 0;
    for (uint32_t i = 0; i < length; i++) sum = static_cast<uint8_t>(sum + bytes[i]);
    bytes[offset] = static_cast<uint8_t>(-sum);
    rewrite_target_bytes(first, bytes, length);
    if (close_open_record) {
        uint8_t segment_index = object_state.ledata_segment;
        open_ledata_record(segment_index, segment_index == OMF_SEGMENT_DATA ? pass_state.data_counter
                                                                            : pass_state.code_counter);
    }
    if (run_options.listing_requested && run_state.list_file != nullptr) {
        list_format(checksum_note_format, static_cast<int>(count), bytes[offset], static_cast<int>(offset));
    }
}

// ---- bytes outside a segment of the object module ----

void check_output_in_segment(uint32_t counter_before) {
    if (object_state.memory_model != MODEL_SMALL ||
        (pass_state.segment_state & (SEG_CODE_ACTIVE | SEG_DATA_ACTIVE)) != 0)
        return;
    if (*pass_switches.current_counter <= counter_before) return;  // no bytes (.MODEL SMALL moves it down)
    report_error(PASS_SEL_FINAL | ERR_NOT_IN_SEGMENT);
    *pass_switches.current_counter = counter_before;
    pass_state.code_length = 0;  // the line's bytes, not yet flushed
}
