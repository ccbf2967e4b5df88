INCBIN data.bin
.END
