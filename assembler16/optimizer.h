// optimizer.h: the peephole optimizer of /o and .OPTON, run on the split
// line before its label and statement are taken.
#pragma once

namespace qvasm16 {

// The peephole rules (MOV/CMP reg,0; ADD/SUB x,1; INT 20h).
void optimize_statement();
// Rebuilds line_buffer from the fields with the optimizer's note.
void rewrite_source_line(char level_digit);

}  // namespace qvasm16
