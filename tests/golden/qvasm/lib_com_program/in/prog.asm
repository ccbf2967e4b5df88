; A .COM program calling routines of the library: the bodies are appended
; after the program in the order of first use (NEWLINE before PUTSTR,
; whatever their order in the library), STAR is linked through OFFSET
; alone, and .START's stub keeps memory for program, stack and routines.
        .MODEL TINY
        .EXTERNAL PUTSTR, NEWLINE, UNUSED, STAR
        .CODE
        .START
        CALL NEWLINE
        MOV DX,OFFSET GREETING
        CALL PUTSTR
        CALL NEWLINE
        MOV AX,OFFSET STAR
        CALL AX
        .EXIT 3
GREETING DB 'Hello from the library$'
        .END
