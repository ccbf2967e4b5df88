; Without the library file the routine cannot be appended: error 0Ah at its
; first use, and the target is deleted instead of calling past its end.
        .MODEL TINY
        .EXTERNAL PUTSTR
        .CODE
        CALL PUTSTR
        RET
        .END
