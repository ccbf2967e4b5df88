; a name of more than 12 characters is never in the library: 7Bh at every
; use, and each use in pass 2 is placed anew
 .MODEL TINY
 .EXTERNAL THIRTEENCHARS
 CALL THIRTEENCHARS
 CALL THIRTEENCHARS
 RET
 .END
