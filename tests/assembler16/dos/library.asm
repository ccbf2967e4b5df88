; Library routines: GETNUM returns 3 in AL, PRINTS prints the DOS text at DX.
; GETNUM is used first, so its body comes first after the program.
 .MODEL TINY
 .START
 .EXTERNAL PRINTS,GETNUM
 CALL GETNUM
 PUSH AX
 MOV DX,OFFSET MSG
 CALL PRINTS
 POP AX
 MOV AH,4CH
 INT 21H
MSG DB 'Hello from the library',13,10,'$'
 .END
