INCBIN data.bin
INCLUDE nothere.inc
.END
