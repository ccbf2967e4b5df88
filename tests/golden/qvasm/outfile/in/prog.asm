OUTFILE 'Out.Com'
INCBIN data.bin
.END
