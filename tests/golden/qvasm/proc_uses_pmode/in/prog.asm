; USES saves in .PMODE: no 66h for 32-bit registers or the D forms, and a
; 16-bit register is pushed and popped as the 32-bit one.
.MODEL TINY
.386
.PMODE
WIDE PROC NEAR USES EAX EBX AX    ; 50 53 50
    RET                           ; 58 5B 58 C3
WIDE ENDP
.POPADBUG 1
BLOCK PROC NEAR USES ALLD         ; 60
    RET                           ; 61 90 C3
BLOCK ENDP
.POPADBUG 0
FLAGS PROC NEAR USES ALLDF FS     ; 60 9C 0F A0
    RET                           ; 0F A1 9D 61 C3
FLAGS ENDP
.END
