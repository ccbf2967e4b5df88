; What the expression engine reports. Division by zero is an error of every
; pass; the shift and XOR diagnostics come in the final pass only; in the
; SMALL model a label used with an operator other than + and - is an error,
; as the object module can only relocate a label plus or minus a constant.
; A failed expression goes on to the memory-operand parser, which evaluates it
; once more as a term (2Fh again) and, in the final pass, takes it for a name
; not defined (21h).
        .MODEL SMALL
        .CODE
LABEL1: MOV AX,(1/0)            ; 2Fh
        MOV AX,(7%0)            ; 2Fh: the remainder too
        MOV AX,(1<<0)           ; 35h: a shift by zero
        MOV AX,(0>>3)           ; 35h: a shift of zero
        MOV AX,(5^0)            ; 36h: XOR by zero
        MOV AX,(LABEL1*2)       ; 37h: a label times a number
        MOV AX,(LABEL1+2)       ; no message: a label plus a number
        .END
