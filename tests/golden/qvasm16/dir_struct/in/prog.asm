; members are symbols "." + label with their sizes; an instance defines I.X
S STRUCT
A BYTE
B WORD
; a comment line inside is skipped
C DUP 5
 ENDS
T STRUCT
D DWORD
E FWORD
F QWORD
 ENDS
I ST S
J ST S USES 1 1234H "XYZ"
K ST T USES 'AB' 12345678H "LONGER THAN EIGHT"
L ST T USES 7
 MOV AX,SIZEOF T
 MOV AL,J.A
 MOV AX,J.B
 DW OFFSET K.F
 .END
