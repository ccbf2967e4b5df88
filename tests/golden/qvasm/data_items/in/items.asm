; DB .. DT items: integers, characters, texts and reals
	DB 'AB',0             ; 41 42 00
	DB "AB"               ; 41 42
	DB ''                 ; nothing
	DB 255,-128,?         ; FF 80 00
	DW 'A',-1             ; 41 00 FF FF
	DW 1234h,'BC'         ; 34 12 42 00 43 00
	DW !1.0               ; 00 00
	DD 12345678h          ; 78 56 34 12
	DD !1.0               ; 00 00 80 3F
	DD 'A'                ; 41 00 00 00
	DF -1                 ; FF FF FF FF FF FF
	DF 0FFFFFFh           ; FF FF FF 00 00 00
	DF !1.0               ; 00 00 80 3F 00 00
	DQ -2                 ; FE FF FF FF FF FF FF FF
	DQ #1.0               ; 00 00 00 00 00 00 F0 3F
	DQ !1.0               ; 00 00 80 3F 00 00 00 00
	DT -1                 ; FF FF FF FF 00 00 00 00 00 00
	DT @1.0               ; 00 00 00 00 00 00 00 80 FF 3F
	DT #-2.0              ; 00 00 00 00 00 00 00 C0 00 00
HERE	DW HERE               ; 68 01
	.END
