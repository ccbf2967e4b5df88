// procs_structs.h: procedures (PROC, ENDP, USES, the epilogue at RET and
// .NORET) and structures (STRUCT with UNION blocks, ST instances). The
// procedure state and struct_table are in state.h.
#pragma once

// PROC NEAR|FAR [USES entries]: opens a procedure, pushes the registers of
// its USES list and records their restore code in proc_epilogue.
void begin_procedure();

// ENDP: closes the open procedure; it must have been left by a return.
void end_procedure();

// Marks the open procedure as left by a return and places the restore code
// of its USES list (the epilogue): in pass 1 the location counter grows by
// its length, in the final pass its bytes are emitted.
void emit_proc_epilogue();

// STRUCT: in pass 1 reads the member lines up to ENDS into struct_table; in
// the final pass lists them. Either way the ENDS line is left as the current
// line.
void define_struct();

// ST name [USES values]: places an instance of a structure, zero-filled or
// with member values, and (pass 1) defines label.member for every member.
void emit_struct_instance();
