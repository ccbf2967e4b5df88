; .JUMPS, .OPTON and .OPTOFF act from their line on; the others change nothing that shows
 .ALPHA
 .DOSEG
 .PMODE
 .RMODE
 %TITLE 'A listing title'
 .OPTON
 MOV AX,0
 .OPTOFF
 MOV AX,0
 JE FAR1
 .JUMPS
 JE FAR1
 DUP 200
FAR1: RET
 .END
