; The library file ends inside a record header: GOOD, in the first record, is
; found; the search for LAST passes over GOOD and cannot read the next header
; (0Bh, every pass).
        .MODEL TINY
        .EXTERNAL GOOD, LAST
        .CODE
        CALL GOOD
        CALL LAST               ; 0Bh
        RET
        .END
