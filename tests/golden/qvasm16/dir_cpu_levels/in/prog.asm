; processor and coprocessor levels: each keeps the other's bits
 PUSHA
 .187
 .186
 PUSHA
 ENTER 8,0
 .187
 .286
 LOADALL
 .286P
 LOADALL
 .386
 LOADALL
 SETPE AL
 .386P
 LOADALL
 LGDTF [BX]
 .486
 LOADALL
 LGDTF [BX]
 .586
 LOADALL
 .X86
 LOADALL
 FLD ST(3)
 .8086
 FLD ST(3)
 PUSHA
 .END
