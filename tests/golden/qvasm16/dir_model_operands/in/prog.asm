; .MODEL needs TINY or SMALL: none gives 2Eh, anything else 23h; it then acts as TINY
 .MODEL
 DB 1
 .MODEL AX
 DB 2
 .MODEL 1
 DB 3
 .MODEL TINY
 DB 4
 .END
