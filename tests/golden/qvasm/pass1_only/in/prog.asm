LBL: INCBIN data.bin
INCBIN data.bin
.END LBL
