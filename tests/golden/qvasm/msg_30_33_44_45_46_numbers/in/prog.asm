; Numbers the literal readers refuse. The integer errors come in the final
; pass only, the real-constant errors in both passes. A refused number goes on
; to the memory-operand parser, which reads it once more as a term and, in the
; final pass, takes it for a name not defined (21h); the data directive then
; evaluates its item again and refuses what is no constant (23h).
        .MODEL TINY
        .CODE
        DQ 18446744073709551616  ; 30h: one more than 64 bits hold
        DQ 1_0000_0000_0000_0000H ; 30h: 17 significant hexadecimal digits
        DW FFFFH                 ; 33h: a hexadecimal number must begin with a digit
        DW 0FFFFH                ; no message: 65535
        DD !1.5.2                ; 44h: a second period
        DD !1.5X                 ; 45h: a letter inside the real constant
        DD !4E38                 ; 46h: above the largest single-precision number
        DQ #2E308                ; 46h: above the largest double-precision number
        .END
