; Without /L the library is looked for in the current directory, then in
; each directory of LIB in turn: A holds none, B holds it.
        .MODEL TINY
        .EXTERNAL ONE
        .CODE
        CALL ONE
        RET
        .END
