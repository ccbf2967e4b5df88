A:
 .END
