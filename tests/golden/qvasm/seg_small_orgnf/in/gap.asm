; SMALL model: ORGNF leaves a gap without bytes; the bytes after it start a
; record at their own address, not after the bytes before the gap
	%TITLE 'GAP'
	.MODEL SMALL
	.CODE
	DB 1                  ; record at offset 0
	ORGNF 10h
AT10	DB 2                  ; record at offset 10h
	MOV AX,[AT10]         ; A1 10 00
	ORGNF 14h             ; already there: the record goes on
	DB 3
	.DATA
	DW 5                  ; data record at offset 0
	ORGNF 8
	DW 6                  ; data record at offset 8
	.END
