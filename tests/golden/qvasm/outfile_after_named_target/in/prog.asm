OUTFILE other.com
OUTFILE x
INCBIN data.bin
.END
