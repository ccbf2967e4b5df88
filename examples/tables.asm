; tables.asm: a .COM program built from data directives.
;
; Prints a greeting and a dot per entry of a DUP table, then ends with an
; exit code summed from the tables: 8 bytes of 5, 4 words of 101h (1 in
; their low byte) and the last byte 2 give 8*5 + 4*1 + 2 = 46.
	.MODEL TINY
	.CODE
	.START
	MOV DX,OFFSET GREETING
	MOV AH,9
	INT 21h
	MOV SI,OFFSET BYTES
	MOV CX,8
	XOR BX,BX
SUMBYTES	ADD BL,[SI]
	INC SI
	MOV DX,OFFSET DOT
	MOV AH,9
	INT 21h
	LOOP SUMBYTES
	MOV SI,OFFSET WORDS
	MOV CX,4
SUMWORDS	ADD BX,[SI]
	ADD SI,2
	LOOP SUMWORDS
	ADD BL,[LAST]
	MOV DX,OFFSET DONE
	MOV AH,9
	INT 21h
	MOV AL,BL
	.EXIT
GREETING	DB 'Tables from QVASM',13,10,'$'
DOT	DB '.$'
DONE	DB 13,10,'done',13,10,'$'
BYTES	DUP 8,5
WORDS	DUP 4,101h
LAST	DB 2
	.END
