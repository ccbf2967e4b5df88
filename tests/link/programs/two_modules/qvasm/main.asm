; The main module: calls a NEAR and a FAR procedure of the second module,
; directly and through pointers, reads its own data and the second module's
; table through an external with an addend, and leaves through a jump to an
; external. Exit code 54: 5+7 from the FAR call twice, and 30.
        .MODEL SMALL
        .STACK 256
        .EXTERNAL SUB_NEAR, SUB_FAR, SUB_TABLE, SUB_EXIT
        .PUBLIC START, MAIN_WORD
        .CODE
START:  MOV AX,%DATA
        MOV DS,AX
        MOV DX,OFFSET MAIN_TEXT      ; this module's own data
        MOV AH,9
        INT 21h
        CALL SUB_NEAR                ; prints the second module's text
        MOV BX,OFFSET SUB_NEAR
        CALL BX                      ; the same through a register
        CALL FAR SUB_FAR             ; AX = MAIN_WORD + 7
        MOV CX,AX
        CALLF FAR_POINTER            ; through DD SUB_FAR in this module's data
        ADD CX,AX
        ADD CX,[SUB_TABLE+4]         ; the third word of the table: 30
        MOV AX,CX
        .386
        CMP AX,54
        JE SUB_EXIT                  ; a near conditional jump to an external
        .8086
        MOV AX,4C01h
        INT 21h
        .DATA
MAIN_TEXT   DB 'MAIN',13,10,'$'
MAIN_WORD   DW 5
FAR_POINTER DD SUB_FAR
        .END START
