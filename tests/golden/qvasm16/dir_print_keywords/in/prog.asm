; %PRINT shows operand 1 as the statement reads it: LOW, HIGH, OFFSET and
; SIZEOF take the word after them as their argument
v equ 1234h
pair struct
lo word
hi word
 ends
start: nop
 %PRINT LOW v
 %PRINT HIGH v
 %PRINT OFFSET start
 %PRINT SIZEOF pair
 %PRINT v
 %PRINT
 .END
