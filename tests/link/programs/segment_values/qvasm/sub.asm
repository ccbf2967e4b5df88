; The second module's checks: its %CODE in data against CS of its own FAR
; procedure, its %DATA immediate against DS, its %STACK word against SS.
        .MODEL SMALL
        .STACK 64
        .PUBLIC SUB_CHECK
        .CODE
SUB_CHECK: MOV AX,[SEGMENTS]          ; DW %CODE
        MOV CX,CS
        CMP AX,CX
        JNE NOT_CODE
        OR BL,8
NOT_CODE: MOV AX,%DATA
        MOV CX,DS
        CMP AX,CX
        JNE NOT_DATA
        OR BL,16
NOT_DATA: MOV AX,[SEGMENTS+4]         ; DW %STACK
        MOV CX,SS
        CMP AX,CX
        JNE NOT_STACK
        OR BL,32
NOT_STACK: RETF
        .DATA
SEGMENTS DW %CODE,%DATA,%STACK
        .END
