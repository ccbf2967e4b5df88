A:
A:
 .END
