INCBIN data.bin
COMMENT # never closed
INCBIN data.bin
