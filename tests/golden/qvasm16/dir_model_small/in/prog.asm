; the SMALL model is refused: the run ends at once with exit code FFh
 DB 1
 .MODEL SMALL
 DB 2
 .END
