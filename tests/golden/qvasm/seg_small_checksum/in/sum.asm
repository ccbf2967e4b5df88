; SMALL model: .CHECKSUM over a run that holds a LEDATA length word, which
; is patched after the final pass: the run sums to 0 with the length as
; finally written (A0 08 00 02 00 00 01 02 03 50), and the bytes after it
; start a new record so that the length stays as summed
	%TITLE 'SUM'
	.MODEL SMALL
	.CODE
	NOP
	.DATA
	DB 1,2,3,4
	.CHECKSUM 10,9        ; the 4 becomes 50h
	DB 7                  ; data record at offset 4
	.END
