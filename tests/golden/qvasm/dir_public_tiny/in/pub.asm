; .PUBLIC belongs to object modules
	.PUBLIC FOO,BAR       ; 54h, once, in pass 1
FOO	DB 0
BAR	DB 0
	.END
