; OUTFILE names the target in the source; a name shorter than three
; characters cannot be a file name with its extension: the diagnostic says the
; line is ignored and the target keeps its default name, prog.com.
OUTFILE ab                      ; diag 02h
        .MODEL TINY
        .CODE
        RET
        .END
