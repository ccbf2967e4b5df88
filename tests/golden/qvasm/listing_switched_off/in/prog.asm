 nop
 .LIST 0
 nop

 inc ax,bx
 .LIST 1
 nop
.END
