; SMALL model: a reserved DUP block is left out of the object module; the
; bytes after it start a record at their own address
	%TITLE 'RES'
	.MODEL SMALL
	.DATA
	DB 1                  ; record at offset 0
BUF	DUP 100h,?            ; 256 bytes reserved
AFTER	DB 2                  ; record at offset 101h
	.CODE
	MOV AX,[AFTER]        ; A1 01 01
	.END
