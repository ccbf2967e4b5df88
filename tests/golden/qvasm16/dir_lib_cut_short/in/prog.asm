; a library that ends inside a header: 0Bh
 .MODEL TINY
 .EXTERNAL GETKEY
 CALL GETKEY
 RET
 .END
