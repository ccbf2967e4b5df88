; the image: head, the include's bytes, tail
INCBIN head.bin
INCLUDE part.inc
INCBIN 'tail.bin'
.END
