; .EXTERNAL before .MODEL declares nothing (7Ch); without a name 65h; a name
; that already exists stays what it was (1Eh)
 .EXTERNAL PRINTS
 .MODEL TINY
 .EXTERNAL
HERE: NOP
 .EXTERNAL HERE
 CALL HERE
 RET
 .END
