 .START
 db 1
 nop
.END
