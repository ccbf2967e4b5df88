INCLUDE prog.asm
INCBIN data.bin
.END
