; The second module: its procedures read its own data and the main module's
; word through an external.
        .MODEL SMALL
        .EXTERNAL MAIN_WORD
        .PUBLIC SUB_NEAR, SUB_FAR, SUB_TABLE, SUB_EXIT
        .CODE
SUB_NEAR: MOV DX,OFFSET SUB_TEXT
        MOV AH,9
        INT 21h
        RET
SUB_FAR: MOV DX,OFFSET FAR_TEXT
        MOV AH,9
        INT 21h
        MOV AX,[MAIN_WORD]
        ADD AX,[SUB_OWN]
        RETF
SUB_EXIT: MOV AH,4Ch
        INT 21h
        .DATA
SUB_TEXT  DB 'SUB',13,10,'$'
FAR_TEXT  DB 'FAR',13,10,'$'
SUB_OWN   DW 7
SUB_TABLE DW 10,20,30
        .END
