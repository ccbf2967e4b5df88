; EQU names a constant of its operand's class; $ is the current address
X EQU 5
 MOV AX,X
 MOV AL,X
HERE EQU $
 DW HERE
BIG EQU 12345H
 DD BIG
Y EQU Z
Z: NOP
 EQU 3
 .END
