; hello.asm: a small DOS program. It prints a greeting through int 21h
; (function 09h, a text ending in '$') and ends with exit code 7
; (function 4Ch), which a batch file can read with IF ERRORLEVEL.
 mov dx,offset greeting
 mov ah,9
 int 21h
 mov ax,4C07h
 int 21h
greeting:
 db 'Hello from QVASM!',13,10,'$'
 .end
