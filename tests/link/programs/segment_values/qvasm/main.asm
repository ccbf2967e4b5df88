; %CODE, %DATA and %STACK against CS, DS and SS at run time, as immediates
; in code and as words in data, in both modules. Each equal pair sets one
; bit of the exit code: 63 when all six hold.
        .MODEL SMALL
        .STACK 256
        .EXTERNAL SUB_CHECK
        .PUBLIC START
        .CODE
START:  MOV AX,%DATA
        MOV DS,AX
        XOR BX,BX
        MOV AX,%CODE
        MOV CX,CS
        CMP AX,CX
        JNE NOT_CODE
        OR BL,1
NOT_CODE: MOV AX,[SEGMENTS+2]        ; DW %DATA
        MOV CX,DS
        CMP AX,CX
        JNE NOT_DATA
        OR BL,2
NOT_DATA: MOV AX,%STACK
        MOV CX,SS
        CMP AX,CX
        JNE NOT_STACK
        OR BL,4
NOT_STACK: CALL FAR SUB_CHECK       ; sets bits 8, 16 and 32
        MOV DX,OFFSET DONE_TEXT
        MOV AH,9
        INT 21h
        MOV AL,BL
        MOV AH,4Ch
        INT 21h
        .DATA
DONE_TEXT DB 'checked',13,10,'$'
SEGMENTS  DW %CODE,%DATA,%STACK
        .END START
