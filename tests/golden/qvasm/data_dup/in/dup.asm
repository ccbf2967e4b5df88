; DUP items of 1, 2 and 4 bytes
	DUP 3,1234h           ; 34 12 34 12 34 12
	DUP 4                 ; 00 00 00 00
	DUP 2,-200            ; 38 FF 38 FF
	DUP 2,12345678h       ; 78 56 34 12 78 56 34 12
	DUP 2,-1              ; FF FF
	DUP 0,5               ; diagnostic 51h, nothing
	DB 0AAh               ; AA
	DUP 100,?             ; reserved at the end, not written
	.END
