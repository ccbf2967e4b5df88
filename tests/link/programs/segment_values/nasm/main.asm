; nasm twin of qvasm/main.asm.
        extern SUB_CHECK
        global START
        group DGROUP _DATA STACK
        segment _TEXT public class=CODE align=16
..start:
START:  mov ax,DGROUP
        mov ds,ax
        xor bx,bx
        mov ax,_TEXT
        mov cx,cs
        cmp ax,cx
        jne NOT_CODE
        or bl,1
NOT_CODE: mov ax,[SEGMENTS+2]
        mov cx,ds
        cmp ax,cx
        jne NOT_DATA
        or bl,2
NOT_DATA: mov ax,STACK
        mov cx,ss
        cmp ax,cx
        jne NOT_STACK
        or bl,4
NOT_STACK: call far SUB_CHECK
        mov dx,DONE_TEXT
        mov ah,9
        int 21h
        mov al,bl
        mov ah,4Ch
        int 21h
        segment _DATA public class=DATA align=16
DONE_TEXT db 'checked',13,10,'$'
SEGMENTS  dw _TEXT, DGROUP, STACK
        segment STACK stack class=STACK align=16
        resb 256
