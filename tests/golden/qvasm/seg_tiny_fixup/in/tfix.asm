; a .COM image has no segments to fix up
	DW %DATA              ; 7Ah
	.END
