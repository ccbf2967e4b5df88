; SMALL model: a segment fixup sits on the word that holds the segment
	%TITLE 'FIX'
	.MODEL SMALL
	.STACK 256
	.CODE
	DW 1,%DATA,3          ; fixup at offset 2, not on the last word
	DW %CODE              ; fixup at offset 6
	.DATA
	DW 7,%STACK           ; fixup at data offset 2
	.END
