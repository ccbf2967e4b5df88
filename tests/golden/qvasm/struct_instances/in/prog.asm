; Structures and unions: sizes and offsets, instances with and without
; values, members used as operands, and the structure dump of the listing.
.MODEL TINY
POINT STRUCT
 X WORD
 Y WORD
POINT ENDS
REC STRUCT
 E BYTE                           ; offset 0
 NAMEBUF DUP 10                   ; 1
 Q QWORD                          ; 11
 LIMIT FWORD                      ; 19
 UNION                            ; 25: A and B share it
  A DWORD
  B WORD
 ENDU
 UNION                            ; a second union right after the first: 29
  C BYTE
  D WORD
 ENDU
REC ENDS                          ; size 31
    MOV AX,[BX+POINT->Y]          ; 8B 47 02
    MOV AX,[BX+REC->D]            ; 8B 47 1D
    MOV CX,SIZEOF(REC)            ; B9 1F 00
    MOV DX,P1.Y                   ; the word at P1 + 2
    MOV SI,OFFSET P2.X            ; P2
    MOV DI,OFFSET R1.C            ; R1 + 29
    MOV BP,OFFSET AFTER           ; R2 + 31
P1 ST POINT                       ; 00 00 00 00
P2 ST POINT USES 1,2              ; 01 00 02 00
P3 ST POINT USES "AB"             ; 41 42, and Y takes no value: 00 00
P4 ST POINT USES 'A',(10H-2)      ; 41 00 0E 00
R1 ST REC USES 7,"HELLO",1122334455667788H,0A0B0C0D0E0FH
R2 ST REC                         ; 31 zero bytes
AFTER: NOP
.END
