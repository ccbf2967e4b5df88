; ENDP's checks and the open procedure at the end of the run.
.MODEL TINY
FWD PROC NEAR
    JMP SHORT @F
    RET
FWD ENDP                          ; 94h: the @F has no @@ yet
@@: NOP
MAIN PROC NEAR
    NOP
MAIN ENDP                         ; 72h: no RET, MAIN stays open
SUB PROC NEAR                     ; 57h: a procedure is open
    RET
OTHER ENDP                        ; 93h: the PROC label is SUB
    ENDP                          ; 75h: no procedure open
DONE PROC NEAR
    .NORET                        ; counts as the return
DONE ENDP
LAST PROC                         ; 77h: open all the same
    RET
.END                              ; 6Ah: LAST was not closed
