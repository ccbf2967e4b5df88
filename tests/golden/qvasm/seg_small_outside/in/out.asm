; SMALL model: bytes before the first .CODE or .DATA have no record
	.MODEL SMALL
	DB 1                  ; 52h, refused
	.EXIT                 ; 52h, refused
	.CODE
HERE	DW HERE               ; at 0: the refused lines did not move the counter
	.END
