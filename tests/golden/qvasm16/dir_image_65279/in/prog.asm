; the 65279th byte of the image ends the run: 1Ah, no target
 DUP 0FEFEH,5
 DB 1,2
 DB 3
 .END
