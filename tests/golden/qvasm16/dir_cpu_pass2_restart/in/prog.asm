; pass 2 sizes every line under the level pass 1 had there
 JE L1
 .386
L1: RET
 .8086
 PUSHA
 .186
 PUSHA
 .END
