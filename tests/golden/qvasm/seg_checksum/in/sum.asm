; .CHECKSUM over a run that holds the start stub's size bytes
	.MODEL TINY
	.CODE
	.START
	DB 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16
	.CHECKSUM 37,36       ; the whole file sums to 0 as written
	.END
