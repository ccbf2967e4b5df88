; SMALL model: exit stubs, ORG, alignments and .CHECKSUM in an object module
	%TITLE 'LAY'
	.MODEL SMALL
	.CODE
START	.EXIT 3               ; B8 03 4C CD 21
	.EVEN                 ; 90
	ORG 10h               ; ten bytes 90
	DW START              ; 00 00
	.DATA
	DB 1                  ; 01
	.ALIGN 4              ; 90 90 90 in the data record
	DW 2                  ; 02 00
	.CHECKSUM 4,0         ; 90 90 02 00 -> 6E 90 02 00
	.END START
