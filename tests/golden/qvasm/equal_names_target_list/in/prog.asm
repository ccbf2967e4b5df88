; a data-only program
INCBIN data.bin
.END
