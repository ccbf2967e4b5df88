; USES saves in 16-bit code and the restore code that RET, RETF and .NORET
; place: the entry saved last is restored first.
.MODEL TINY
.186
MAIN PROC NEAR USES AX BX         ; 50 53
    RET                           ; 5B 58 C3
MAIN ENDP
FARP PROC FAR USES ALL            ; 60
    RETF                          ; 61 CB
FARP ENDP
FLAGS PROC NEAR USES ALLF ES DS   ; 60 9C 06 1E
    RET 2                         ; 1F 07 9D 61 C2 02 00
FLAGS ENDP
.386
WIDE PROC NEAR USES EAX FS ESP    ; 66 50 0F A0 66 54
    RET                           ; 66 5C 0F A1 66 58 C3
    RET                           ; the same again
WIDE ENDP
.POPADBUG 1
BLOCK PROC NEAR USES ALLD GS      ; 66 60 0F A8
    .NORET                        ; 0F A9 66 61 90, no return
BLOCK ENDP
.POPADBUG 0
FLAGD PROC NEAR USES ALLDF SI     ; 66 60 66 9C 56
    IRET                          ; 5E 66 9D 66 61 CF
FLAGD ENDP
PLAIN PROC NEAR                   ; no USES: the RET places nothing
    RET                           ; C3
PLAIN ENDP
.END
