; two copies of a binary file, the name upper-cased or not
INCBIN data.bin
incbin data.bin
.END
