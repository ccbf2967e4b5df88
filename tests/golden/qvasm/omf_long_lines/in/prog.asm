; Lines longer than one record can hold: the bytes are split into records
; of at most 1024 data bytes, and the fixup after them names its word
; inside the second record (an offset of 400h or more would not fit).
        .MODEL SMALL
        .DATA
        DB 0
        .CODE
        DUP 500,90h
        DUP 600,0CCh
        MOV AX,%DATA
        DB 'A string of forty characters, repeated.', 'And one more of forty characters here..'
        DUP 1200,1
        MOV AX,%DATA
        RET
        .END
