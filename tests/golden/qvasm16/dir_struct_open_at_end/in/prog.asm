; the end of the source before ENDS: 18h; the members read so far are kept
 DB 1
S STRUCT
A BYTE
B WORD
