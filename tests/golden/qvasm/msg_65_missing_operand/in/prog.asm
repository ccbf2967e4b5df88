; .PUBLIC and .EXTERNAL need at least one name: .PUBLIC is read in pass 1
; only, .EXTERNAL reports its empty list in the final pass.
        .MODEL SMALL
        .CODE
        .PUBLIC                 ; 65h, pass 1
        .EXTERNAL               ; 65h, final pass
        NOP
        .END
