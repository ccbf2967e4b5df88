; code and stack beyond 64 KB: the start stub cannot hold the size
	.MODEL TINY
	.CODE
	.START
	DUP 0FF00h,?          ; code ends at 10015h, S = 10115h: 1Ah
	.END
