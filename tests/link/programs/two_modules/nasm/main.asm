; nasm twin of qvasm/main.asm: the same bytes at the same offsets.
        cpu 386
        extern SUB_NEAR, SUB_FAR, SUB_TABLE, SUB_EXIT
        global START, MAIN_WORD
        group DGROUP _DATA STACK
        segment _TEXT public class=CODE align=16
..start:
START:  mov ax,DGROUP
        mov ds,ax
        mov dx,MAIN_TEXT
        mov ah,9
        int 21h
        call SUB_NEAR
        mov bx,SUB_NEAR
        call bx
        call far SUB_FAR
        mov cx,ax
        call far [FAR_POINTER]
        add cx,ax
        add cx,[SUB_TABLE+4]
        mov ax,cx
        cmp ax,54
        je near SUB_EXIT
        mov ax,4C01h
        int 21h
        segment _DATA public class=DATA align=16
MAIN_TEXT   db 'MAIN',13,10,'$'
MAIN_WORD   dw 5
FAR_POINTER dw SUB_FAR, seg SUB_FAR
        segment STACK stack class=STACK align=16
        resb 256
