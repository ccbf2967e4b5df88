; Every field that holds a relocatable value gets its fixup: externals
; (self-relative for near calls and jumps, the addend in the field; offset;
; pointer for FAR calls and DD), label offsets (frame DGROUP for data, by
; target for code), segment values framed by their own segment. Relative
; jumps inside the segment and differences of labels get none. The listing
; shows the bytes as written.
        .MODEL SMALL
        .STACK 128
        .EXTERNAL EXTPROC, EXTFAR, EXTWORD
        .PUBLIC START, TABLE
        .CODE
START:  CALL EXTPROC              ; E8 0000, self-relative
        CALL EXTPROC+5            ; E8 0500: the addend
        JMP EXTPROC               ; E9 0000
        .386
        JNE EXTPROC               ; 0F 85 0000
        .8086
        JMPS HERE                 ; inside the segment: no fixup
HERE:   CALL FAR EXTFAR           ; 9A pointer
        JMPF EXTFAR               ; EA pointer
        CALLF FARPTR              ; FF 1E [FARPTR]: the offset of a data label
        MOV AX,OFFSET EXTWORD     ; offset of an external
        MOV AX,[EXTWORD]          ; A1 with the external's offset
        MOV AL,[EXTWORD]          ; a byte operation on it is fine
        MOV CX,EXTWORD[BX]        ; a displacement
        ADD CX,[EXTWORD+2]        ; with its addend
        MOV SI,OFFSET TABLE       ; offset of a data label, frame DGROUP
        MOV DI,OFFSET HERE        ; of a code label, frame by target
        MOV AX,[TABLE+2]
        LEA BX,TABLE
        .186
        PUSH OFFSET HERE
        .8086
        MOV AX,(TABLE+4)          ; an expression: label plus a number
        MOV AX,(HERE-START)       ; a difference: no fixup
        MOV AX,%CODE
        MOV AX,%DATA
        MOV AX,%STACK
        DW HERE, $
        .JUMPS
        JE EXTPROC                ; below the 386 under .JUMPS: JNE over E9 0000
        .DATA
TABLE   DW TABLE, HERE, EXTWORD, EXTWORD+2
FARPTR  DD EXTFAR
LOCAL   DD START
        DW %CODE, %DATA, %STACK
LINK    STRUCT
 NEXT   WORD
 FAR    DWORD
 SIZE   WORD
LINK    ENDS
NODE    ST LINK USES TABLE,EXTFAR,3   ; members holding addresses, as DW and DD
        .END START
