INCBIN data.bin
