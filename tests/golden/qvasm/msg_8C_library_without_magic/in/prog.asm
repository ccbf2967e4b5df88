; A record header without the magic "QV" is no library record: the search
; stops there (8Ch, every pass), so LAST, behind it, is not reached.
        .MODEL TINY
        .EXTERNAL GOOD, LAST
        .CODE
        CALL GOOD
        CALL LAST               ; 8Ch
        RET
        .END
