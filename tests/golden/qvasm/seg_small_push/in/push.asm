; SMALL model: %DATA as the only operand of an instruction gets its fixup
	%TITLE 'PUSH'
	.MODEL SMALL
	.186
	.CODE
	PUSH %DATA            ; 68 00 00: fixup at offset 1
	DB 1,%DATA            ; a byte holds no segment: no fixup
	.DATA
	DW 0
	.END
