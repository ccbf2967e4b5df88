; the image must begin with JMP (E9h) or JMP SHORT (EBh)
 ORG 0
 NOP
 ORG 1FEH
 DW 0AA55H
 .END
