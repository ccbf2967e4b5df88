; A STRUCT before .MODEL (7Ch) whose ENDS never comes (18h): the structure
; is dropped and the file ends there.
S STRUCT
 X WORD
 Y WORD
