; PROC with USES, a structure instance with its member labels, DUP, EQU,
; .IF and the alignments in one real program. The exit code is the sum of
; the instance's members (10 + 20 + 12 = 42) when every register came back.
 .MODEL TINY
 .186
 .START
COUNT EQU 8
POINT STRUCT
X BYTE
Y WORD
Z BYTE
 ENDS
 MOV AX,1111H
 MOV BX,2222H
 CALL SUM
 CMP AX,1111H
 JNE BAD
 CMP BX,2222H
 JNE BAD
 MOV DX,OFFSET TEXT
 MOV AH,9
 INT 21H
 MOV SI,OFFSET STARS
 MOV CX,COUNT
SHOW: MOV DL,[SI]
 MOV AH,2
 INT 21H
 INC SI
 LOOP SHOW
 MOV AL,RESULT
 MOV AH,4CH
 INT 21H
BAD: .EXIT 1
SUM PROC NEAR USES AX BX ALL
 XOR AX,AX
 MOV AL,P.X
 ADD AX,P.Y
 ADD AL,P.Z
 MOV RESULT,AL
 RET
 ENDP
 .IF 0
 DB 'never placed'
 .ELSE
TEXT DB 'Structures and procedures',13,10,'$'
 .ENDIF
 .EVEN
P ST POINT USES 10 20 12
STARS DUP COUNT,'*'
RESULT DB 0
 .END
