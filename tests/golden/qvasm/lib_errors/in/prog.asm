; Each routine that fails the library's tests is reported at its first use:
; FPU needs more than .286 (0017h is numerically above 0007h), BADSUM's
; check byte does not match its body, NOSUCH is in no record. The errors
; delete the target.
        .MODEL TINY
        .286
        .EXTERNAL FPU, BADSUM, NOSUCH, GOOD
        .CODE
        CALL GOOD
        CALL FPU
        CALL BADSUM
        CALL NOSUCH
        CALL FPU
        RET
        .END
