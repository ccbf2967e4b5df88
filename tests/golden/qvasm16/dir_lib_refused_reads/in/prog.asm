; a read of an external that cannot take its address is refused (23h):
; LOW and HIGH of an external, and DB of one (its address is no byte)
 .MODEL TINY
 .EXTERNAL PRINTS
 MOV AL,LOW PRINTS
 DB PRINTS
 DD PRINTS
 RET
 .END
