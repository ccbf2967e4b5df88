; not in the current directory: each LIB directory in turn
 .MODEL TINY
 .EXTERNAL PRINTS
 CALL PRINTS
 RET
 .END
