; A SMALL-model module with code, data, stack, publics, externals and the
; three kinds of segment fixup.
        .MODEL SMALL
        .DOSSEG
        .STACK 512
        .PUBLIC MAIN, GREETING, UNKNOWN
        .EXTERNAL PRINTIT, EXIT_TO_DOS
        .DATA
GREETING DB 'Hello$'
        .CODE
MAIN:   MOV AX,%DATA
        MOV DS,AX
        MOV DX,OFFSET GREETING
        MOV AH,9
        INT 21h
        .DATA
SEGS    DW 1,%CODE,3
        .CODE
        MOV BX,%STACK
        .EXIT 0
        .END MAIN
