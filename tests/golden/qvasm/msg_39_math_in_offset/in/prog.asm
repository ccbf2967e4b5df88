; OFFSET takes a label, not an expression: the offset of LBL+2 would need a
; fixup with a displacement, which OFFSET does not make. Pass 1 only.
        .MODEL TINY
        .CODE
LBL:    MOV AX,OFFSET (LBL+2)   ; 39h
        MOV AX,OFFSET LBL       ; no message: B8 00 01
        .END
