; no pass-1 stand-in is stored: OFFSET of a label already defined is its
; address, and a value that needed a name not yet defined is refused (28h)
 DB 0
V DB 7
X EQU OFFSET V
Y EQU V+2
 DW X
 DW Y
F1 EQU (FWD)
F2 EQU OFFSET FWD
F3 EQU (V+1)
 DW F3
FWD: RET
 .END
