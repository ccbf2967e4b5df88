; conditional jumps under /j below the 386: out of range, or to a label further
; down, the opposite condition over a near jump; a known target in range stays short
 jz far1
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
far1:
back:
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 add bx,1234h
 nop
 jz back
 jnz near1
near1:
 jnz near1
 .end
