; code lines, continuation rows, a DUP line and an optimized line
START:  MOV AX,1          ; 3 bytes
        DB 1,2,3,4,5,6    ; one full row
        DB 1,2,3,4,5,6,7  ; a continuation row
        db 'Hello, world!' ; two of them
TABLE   DUP 4,0

NEXT:
        mov cx,0          ; rewritten by /o
        SUB CX,1
        .END
