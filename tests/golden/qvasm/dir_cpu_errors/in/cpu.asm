; processor and coprocessor directives refused below their level
	.286
	.ADSIZE               ; 80h: needs .386, nothing emitted
	.387                  ; 80h
	.8086
	.287                  ; 7Eh
	.386
	LMSW AX               ; 7Fh: .386 leaves 286P clear
	.END
