// procs_structs.h: procedures (PROC, ENDP, USES) and structures (STRUCT, ST).
#pragma once

// Marks the open procedure as left by a return and places the restore code
// of its USES list (the epilogue): in pass 1 the location counter grows by
// its length, in the final pass its bytes are emitted.
void emit_proc_epilogue();

// PROC: opens a procedure (NEAR or FAR), with the pushes of its USES list.
void begin_procedure();
// ENDP: closes the open procedure.
void end_procedure();
// STRUCT: a structure definition, up to its ENDS line.
void define_struct();
// ST: an instance of a structure.
void emit_struct_instance();
