; an instance of more than 1024 bytes: every byte is placed and listed
S STRUCT
A DUP 1100
B BYTE
 ENDS
I ST S
 DB 0EEH
 .END
