; hello.asm: prints "Hello, world!" under DOS and ends with exit code 0.
; The program's bytes come prebuilt from hello.bin: mov dx,10Ch / mov ah,9 /
; int 21h / mov ax,4C00h / int 21h, then the text ending in '$'.
INCBIN hello.bin
.END
