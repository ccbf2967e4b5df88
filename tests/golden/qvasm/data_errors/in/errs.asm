; data directive errors; each is reported in both passes
	DB 256,7              ; 17h, 7 is not written
	DB -129               ; 17h
	DW 10000h             ; 17h
	DF 1000000h           ; 17h
	DD #1.0,5             ; 17h, the counter still moves by 4
	DF @1.0               ; 17h, counter + 6
	DQ @1.0               ; 17h, counter + 8
	DB                    ; 2Eh
	.CHECKSUM 16,16       ; 17h (final pass)
	.CHECKSUM 0,0         ; 17h (final pass)
AFTER	DW AFTER              ; no phase error: both passes moved alike
	.END
