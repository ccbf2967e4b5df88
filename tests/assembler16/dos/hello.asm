; The smallest real program: .START, a DOS text and .EXIT with a code.
 .MODEL TINY
 .START
 MOV DX,OFFSET MSG
 MOV AH,9
 INT 21H
 .EXIT 7
MSG DB 'Hello from qvasm16!',13,10,'$'
 .END
