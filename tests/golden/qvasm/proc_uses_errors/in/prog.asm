; Refused USES entries. The listing shows what is saved and restored: an
; ALL entry below .186 is skipped and the list goes on; an entry that is not
; a register ends the list; a list whose restore code would pass 16 bytes
; ends before the entry that does not fit, so every save has its restore.
.MODEL TINY
A1 PROC NEAR USES ALL SI          ; 7Dh, then 56
    RET                           ; 5E C3
A1 ENDP
A2 PROC NEAR USES DI AL DX        ; 57, then 23h
    RET                           ; 5F C3
A2 ENDP
A3 PROC NEAR USES SP
    RET
A3 ENDP
A4 PROC NEAR USES CS
    RET
A4 ENDP
A5 PROC NEAR USES XX BX           ; 21h and the name XX
    RET
A5 ENDP
A6 PROC NEAR USES AX EAX BX       ; 50, then 80h and 21h: EAX needs .386
    RET                           ; 58 C3
A6 ENDP
.386
A7 PROC NEAR USES EAX EBX ECX EDX ESI EDI EBP ESP DS   ; eight saved, 78h
    RET
A7 ENDP
ALABELOFMORETHANONEHUNDREDANDTWENTYSEVENCHARACTERSXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX PROC NEAR
    RET
ALABELOFMORETHANONEHUNDREDANDTWENTYSEVENCHARACTERSXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX ENDP
.END
