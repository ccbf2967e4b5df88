; an external used only in skipped code is never placed or appended
 .MODEL TINY
 .EXTERNAL PRINTS,GETKEY
 CALL GETKEY
 .IF 0
 CALL PRINTS
 .ENDIF
 RET
 .END
