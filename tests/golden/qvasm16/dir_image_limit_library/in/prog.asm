; the library bodies count towards the image limit
 .MODEL TINY
 .EXTERNAL FILLER
 CALL FILLER
 DUP 0FEF0H
 .END
