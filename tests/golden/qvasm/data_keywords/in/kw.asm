; LOW, HIGH and OFFSET in the first two operands count once
TARGET	DB 0                  ; 00
	DW LOW 1234h          ; 34 00
	DB LOW 1234h          ; 34
	DW 1,HIGH 1234h       ; 01 00 12 00
	DW HIGH 1234h,LOW 5678h,HIGH 5678h   ; 12 00 78 00 56 00
	DB 'x',LOW 4321h      ; 78 21
	DW OFFSET TARGET      ; 00 01
	DW 5,OFFSET TARGET,6  ; 05 00 00 01 06 00
	DUP 2,LOW 1234h       ; 34 34
	.EXIT LOW 1234h       ; B8 34 4C CD 21
	%PRINT LOW 1234h,HIGH 1234h
	.END
