; never backward, and never past FFFFh (the whole value counts): 62h, the counter stays
 NOP
 ORG 100H
 DB 2
 ORG 10112H
 DB 3
 .END
