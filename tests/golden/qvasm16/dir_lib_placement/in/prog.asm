; each external gets the address where its body is appended: after the
; program, in the order of first use in pass 2 (GETKEY first here); the
; .START stub's size words count the bodies too
 .MODEL TINY
 .START
 .EXTERNAL PRINTS,getkey
 CALL GETKEY
 CALL PRINTS
 CALL GETKEY
 DW PRINTS
 MOV AX,OFFSET PRINTS
 MOV BX,(GETKEY+1)
 .EXIT
 .END
