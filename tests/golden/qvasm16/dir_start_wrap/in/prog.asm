; program end + stack beyond FFFFh: the stub cannot be written (1Ah)
 .MODEL TINY
 .START
 .STACK 0FFFEH
 DUP 100H
 .EXIT
 .END
