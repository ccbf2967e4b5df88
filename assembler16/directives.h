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

}  // namespace qvasm16
