; DUP counts and values out of range: 55h in the final pass, nothing placed
	DUP 200001h,0         ; 55h
	DUP 5,100000000h      ; 55h
	DUP 100000000h,0      ; 55h: the whole 64-bit count is tested
	DUP 100000001h,7      ; 55h, not one item
	DUP -1,0              ; 55h
AFTER	DW AFTER              ; at 100h: nothing moved the counter
	DUP 10,?              ; reserved ...
	DB 1                  ; ... but a byte follows: 5Ch after pass 1
	.END
