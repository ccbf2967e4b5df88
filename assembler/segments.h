// segments.h: memory model, segments and layout directives.
//
// .MODEL chooses the .COM image (TINY) or the object module (SMALL); .CODE
// and .DATA switch location counters and, in the object module, LEDATA
// records; .STACK, .START, .EXIT, .DOSSEG, ORG/ORGNF, the alignments and
// .CHECKSUM. Called by dispatch_directive; the driver calls
// rewrite_start_stub after the final pass and check_output_in_segment after
// each statement.
#pragma once
#include <cstdint>

constexpr int COM_START_STUB_SIZE = 21;  // bytes of com_start_stub
constexpr int EXIT_STUB_SIZE = 4;        // bytes of exit_stub
constexpr int EXIT_CODE_STUB_SIZE = 5;   // bytes of exit_code_stub

// push ax/bx/cx; mov ah,4Ah; mov bx,S; mov cl,4; shr bx,cl; inc bx;
// int 21h; pop cx/bx/ax; mov sp,S. S (bytes 6-7 and 19-20) is 0 as emitted.
extern const uint8_t com_start_stub[COM_START_STUB_SIZE];
extern const uint8_t exit_stub[EXIT_STUB_SIZE];            // mov ah,4Ch; int 21h
extern const uint8_t exit_code_stub[EXIT_CODE_STUB_SIZE];  // mov ax,4Cnnh; int 21h

void select_memory_model();  // .MODEL
void enter_code_segment();   // .CODE
void enter_data_segment();   // .DATA
void set_stack_size();       // .STACK [size]
void emit_start_prologue();  // .START
void emit_dos_exit();        // .EXIT [code]
void write_dosseg_record();  // .DOSSEG
void patch_checksum_byte();  // .CHECKSUM count,offset

// ORG (fill true, 90h bytes up to the new counter) and ORGNF (fill false).
void set_origin(bool fill);
// Pads the active counter to a multiple of `boundary` with 90h; a boundary
// that is no power of two from 2 to 4096 is refused with 15h.
void align_counter(uint32_t boundary);

// The size S that the start stub keeps: code_size_pass1 + stack_size +
// library_total, in 32 bits.
uint32_t start_stub_size();
// The stub with S in its size bytes.
void fill_start_stub(uint8_t stub[COM_START_STUB_SIZE], uint16_t size);
// After the final pass of a TINY run with .START: writes the stub with its
// final size at start_stub_position. A size beyond FFFFh would wrap and cut
// the program's own memory block: error 1Ah, nothing written.
void rewrite_start_stub();

// In the SMALL model a line outside .CODE and .DATA has no LEDATA record for
// its bytes: when the statement advanced the location counter there (from
// counter_before), the line is refused with 52h, its bytes dropped and the
// counter put back, in both passes alike.
void check_output_in_segment(uint32_t counter_before);

// Puts the state of the layout directives back to its start (the run's reset calls it).
void reset_segments_state();
