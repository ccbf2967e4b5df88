; an include file of 65535 bytes or more: 89h in every pass, its first
; 65535 bytes read and assembled; its .END lies beyond them (18h)
INCLUDE BIG.INC
 DB 3
 .END
