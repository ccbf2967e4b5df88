; A segment operand's fixup names the low word of the immediate that holds
; it: the word itself after a word immediate, the first word of a dword one.
        .MODEL SMALL
        .386
        .DATA
        DB 0
        .CODE
        MOV AX,%DATA                  ; B8 at 0, fixup at 1
        MOV EAX,%DATA                 ; 66 B8 at 3, fixup at 5, not 7
        MOV DWORD [BX],%CODE          ; 66 C7 07 at 9, fixup at 0Ch
        PUSH %STACK                   ; 68 at 10h, fixup at 11h
        .PMODE
        PUSH %DATA                    ; 68 at 13h, fixup at 14h
        MOV AX,%DATA                  ; 66 B8 at 18h, fixup at 1Ah
        .END
