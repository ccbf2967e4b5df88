; member lines without a label (a blank line too) or of no known type, ST of no structure
S STRUCT
A BYTE

 DW 5
B DB 3
C DUP X
D WORD
 ENDS
I ST S
J ST NOSUCH
K ST I
 MOV AX,I.D
 .END
