; ORG 0 as the first line of the code segment: no error, counter 0
	.MODEL TINY
	.CODE
	ORG 0
HERE	DW HERE               ; 00 00
	.END
