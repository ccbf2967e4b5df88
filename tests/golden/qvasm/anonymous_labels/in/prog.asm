; anonymous and generated labels name the same lines in both passes
@@: jmp short @b
 jmp short @f
@@: dw @b
@LABEL
@LABEL
 nop
 jmp short @f ; no "@@:" follows
.END
