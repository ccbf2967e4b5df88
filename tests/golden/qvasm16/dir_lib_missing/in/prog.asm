; no library anywhere: 0Ah at every use and at the end
 .MODEL TINY
 .EXTERNAL PRINTS
 CALL PRINTS
 RET
 .END
