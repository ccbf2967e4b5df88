; .START keeps code + stack; .EXIT with and without a code
	.MODEL TINY
	.STACK 101            ; rounded up to 104 (68h)
	.CODE
	.START                ; S = 124h + 68h = 18Ch
	.EXIT                 ; B4 4C CD 21
	.EXIT 1               ; B8 01 4C CD 21
	.EXIT -1              ; B8 FF 4C CD 21
	DB 0                  ; 00, the code ends at 124h
	.END
