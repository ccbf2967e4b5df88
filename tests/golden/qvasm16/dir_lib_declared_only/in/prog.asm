; .EXTERNAL without a use still opens the library at the end: without it, 0Ah
 .MODEL TINY
 .EXTERNAL PRINTS
 RET
 .END
