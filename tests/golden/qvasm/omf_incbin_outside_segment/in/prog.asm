; Before the first .CODE or .DATA an object module has no record to hold
; the bytes: the INCBIN line is refused with 52h and the counter stays.
        .MODEL SMALL
INCBIN  data.bin
        .CODE
        NOP
        .END
