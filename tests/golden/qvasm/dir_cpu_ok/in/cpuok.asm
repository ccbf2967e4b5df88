; processor levels that allow the rows
	.386
	.ADSIZE               ; 67
	.OPSIZE               ; 66
	.387
	.386P
	LMSW AX               ; 0F 01 F0
	.586
	.MMX
	.486                  ; keeps 286P
	LMSW AX               ; 0F 01 F0
	.X86
	.END
