// directives.h: the directive dispatcher and the program-structure
// directives (processor levels, options, .MODEL and its sections, .STACK,
// .START, .EXIT, PROC and ENDP, %OUT, %ERROR, %PRINT, .LIST, LOADALL,
// ENTER, JMPF, CALLF) and conditional assembly.
#pragma once
#include <cstdint>

namespace qvasm16 {

constexpr int COM_START_STUB_SIZE = 21;
// The program start .START emits (size words at 6-7 and 19-20 zero).
extern const uint8_t com_start_stub[COM_START_STUB_SIZE];

// Runs the action of a directive row's DirectiveKind.
void dispatch_directive(uint8_t kind);
// True when the line was .IF, .ELSE or .ENDIF and has been dealt with.
bool do_conditional();

// The start of pass 2: the processor level, the model, its flags and the
// stack size go back to their start values, so that both passes size every
// line under the same directives.
void restart_program_levels();

// The restores of the open procedure's USES list, before a return or at
// .NORET: pass 1 counts them, pass 2 emits restore_list backwards to its
// start mark. Nothing while no procedure is open or the list is empty.
void emit_procedure_restores();

}  // namespace qvasm16
