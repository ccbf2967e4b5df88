; a text whose line ends inside its quote: 12h, nothing placed for it
	DB 'AB',0
	DB "no closing quote
	DB 'C'
	DW 'D','unclosed
	DB "'"
	DB '"
	DB 1,2
	.END
