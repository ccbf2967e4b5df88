; nasm twin of qvasm/sub.asm.
        extern MAIN_WORD
        global SUB_NEAR, SUB_FAR, SUB_TABLE, SUB_EXIT
        group DGROUP _DATA
        segment _TEXT public class=CODE align=16
SUB_NEAR: mov dx,SUB_TEXT
        mov ah,9
        int 21h
        ret
SUB_FAR: mov dx,FAR_TEXT
        mov ah,9
        int 21h
        mov ax,[MAIN_WORD]
        add ax,[SUB_OWN]
        retf
SUB_EXIT: mov ah,4Ch
        int 21h
        segment _DATA public class=DATA align=16
SUB_TEXT  db 'SUB',13,10,'$'
FAR_TEXT  db 'FAR',13,10,'$'
SUB_OWN   dw 7
SUB_TABLE dw 10,20,30
