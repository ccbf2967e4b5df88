; INCBIN in a segment of an object module: its bytes are data of the open
; LEDATA record, and the counter moves past them.
        .MODEL SMALL
        .DATA
HEAD    DB 1,2
INCBIN  data.bin
TAIL    DB 3
        .CODE
        MOV AX,OFFSET TAIL
        .END
