; the image must end with AA55h
 ORG 0
 JMP HERE
HERE: ORG 1FEH
 DW 0AA56H
 .END
