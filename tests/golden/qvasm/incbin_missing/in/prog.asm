INCBIN nothere.bin
.END
