; include files nested until their windows take all the memory DOS has:
; the file that finds no block gets 6Dh in every pass and is not read
INCLUDE 1.INC
 DB 9
 .END
