; nasm twin of qvasm/sub.asm.
        global SUB_CHECK
        group DGROUP _DATA STACK
        segment _TEXT public class=CODE align=16
SUB_CHECK: mov ax,[SEGMENTS]
        mov cx,cs
        cmp ax,cx
        jne NOT_CODE
        or bl,8
NOT_CODE: mov ax,DGROUP
        mov cx,ds
        cmp ax,cx
        jne NOT_DATA
        or bl,16
NOT_DATA: mov ax,[SEGMENTS+4]
        mov cx,ss
        cmp ax,cx
        jne NOT_STACK
        or bl,32
NOT_STACK: retf
        segment _DATA public class=DATA align=16
SEGMENTS dw _TEXT, DGROUP, STACK
        segment STACK stack class=STACK align=16
        resb 64
