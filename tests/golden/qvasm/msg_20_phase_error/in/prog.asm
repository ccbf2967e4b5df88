; A label that moves between the passes. %PASS reads 0 in pass 1 and 1 in the
; final pass, so the byte in the block is only assembled in the final pass:
; AFTER was defined at 101h in pass 1 and is met at 102h. The error is
; reported once, with the distance it moved.
        .MODEL TINY
        .CODE
        NOP
        .IF %PASS
        NOP                     ; only in the final pass
        .ENDIF
AFTER:  NOP                     ; 20h (1)
LATER:  NOP                     ; moved too, not reported again
        .END
