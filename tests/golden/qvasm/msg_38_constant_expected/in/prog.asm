; A conditional directive needs a constant: a label is an address, not a
; constant (final pass only). The level opens all the same, so .ENDIF closes it.
        .MODEL TINY
        .CODE
HERE:   NOP
        .IF HERE                ; 38h
        NOP
        .ENDIF
        .IF 1                   ; no message
        NOP
        .ENDIF
        .END
