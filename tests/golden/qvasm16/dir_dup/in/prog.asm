; DUP writes its bytes straight into the image; the listing shows its start
 NOP
L1 DUP 3,7
 DUP 4
 DUP 4,1
 DUP 2,300
 DUP 0,5
 DUP 10001H
 DUP 10001H,1
 DUP -1
 DW L1
 MOV AL,L1
 .END
