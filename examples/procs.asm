; procs.asm: procedures that save registers with USES, and a structure
; instance filled with values. CLOBBER wipes the registers it saves, so the
; caller finds them unchanged; PRINT writes the text of the MESSAGE
; instance; the program ends with the instance's exit code (42), or with
; 255 when a register or the instance's size is not what it should be.
.MODEL TINY
.386
    MOV AX,1111H
    MOV BX,2222H
    MOV ECX,33334444H
    CALL CLOBBER
    CMP AX,1111H
    JNE SHORT FAIL
    CMP BX,2222H
    JNE SHORT FAIL
    CMP ECX,33334444H
    JNE SHORT FAIL
    MOV DX,ES
    MOV BP,CS
    CMP DX,BP
    JNE SHORT FAIL
    MOV AX,OFFSET AFTER
    SUB AX,OFFSET GREETING
    CMP AX,SIZEOF(MESSAGE)
    JNE SHORT FAIL
    MOV SI,OFFSET GREETING.TEXT
    MOV CX,GREETING.LEN
    CALL PRINT
    MOV AL,GREETING.CODE
    MOV AH,4CH
    INT 21H
FAIL:
    MOV AX,4CFFH
    INT 21H

CLOBBER PROC NEAR USES AX BX ECX ES
    XOR AX,AX
    MOV BX,AX
    MOV ECX,EAX
    MOV ES,AX
    RET
CLOBBER ENDP

; Writes CX characters from DS:SI.
PRINT PROC NEAR USES ALL
@@: MOV DL,[SI]
    MOV AH,2
    INT 21H
    INC SI
    LOOP @B
    RET
PRINT ENDP

MESSAGE STRUCT
 LEN WORD
 CODE BYTE
 TEXT DUP 17
 ENDING WORD
 UNION
  RAW DWORD
  HALF WORD
 ENDU
MESSAGE ENDS

GREETING ST MESSAGE USES 19,42,"Procs and structs",0A0DH
AFTER:
.END
