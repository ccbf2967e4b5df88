OUTFILE 'prog.asm'
OUTFILE 'prog.lst'
INCBIN data.bin
.END
