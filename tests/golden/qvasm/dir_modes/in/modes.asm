; .POPADBUG without operand, .DIAG hiding and showing diagnostics
	.POPADBUG             ; diagnostic 88h, the workaround is on
	.POPADBUG 0
	.DIAG 0
	DUP 0,1               ; diagnostic 51h: counted, not printed
	.DIAG 1
	DUP 0,2               ; diagnostic 51h: printed
	.END
