; Integer, character and real constants and parenthesised expressions.
START:
        mov ax,(1+2*3)          ; B8 07 00
        mov ax,(100/10/2)       ; B8 14 00   equal precedences group from the right
        mov ax,(2**3**2)        ; B8 00 02
        mov ax,($-START)        ; B8 09 00
        mov al,('A'+1)          ; B0 42
        mov ax,(SIZEOF(WORD)*3) ; B8 06 00
        mov ax,(SIN(0)+1)       ; B8 00 00   the function takes the rest: sin(1)
        mov ax,((SIN(0))+1)     ; B8 01 00
        mov ax,(-7%2)           ; B8 FF FF
        mov ax,0FFFFH           ; B8 FF FF
        mov ax,'AB'             ; B8 42 41
        mov ax,"AB"             ; B8 41 42
        mov ax,1_000            ; B8 E8 03
        db 101B,37O,0x1F,-10H   ; 05 1F 1F F0
        dd !1.5,!0.1,!-0.0      ; 00 00 C0 3F  CD CC CC 3D  00 00 00 00
        dq #0.1                 ; 9A 99 99 99 99 99 B9 3F
        dt @1.5                 ; 00 00 00 00 00 00 00 C0 FF 3F
        .end
