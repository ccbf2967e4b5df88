; a name the library lacks (7Bh, every pass), a routine for a higher
; processor (71h, print-once), a wrong check byte (8Dh, print-once); each is
; still placed, with length 0, so the next one gets the same address
 .MODEL TINY
 .EXTERNAL NOSUCH,NEED386,BADCHECK,PRINTS
 CALL NOSUCH
 CALL NEED386
 CALL BADCHECK
 CALL PRINTS
 RET
 .END
