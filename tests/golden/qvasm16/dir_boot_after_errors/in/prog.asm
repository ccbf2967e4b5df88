; A boot sector: BIOS loads it at 0000:7C00h. It moves to 07C0h:offset so
; its own offsets (assembled from ORG 0) hold, writes its text to the
; serial port and to port E9h, and ends the machine through port F4h.
 ORG 0
 JMPS BEGIN
MSG DB 'qvasm16 boot sector: hello',13,10,0
BEGIN: CLI
 MOV AX,07C0H
 PUSH AX
 MOV AX,OFFSET NEXT
 PUSH AX
 RETF
NEXT: MOV AX,CS
 MOV DS,AX
 MOV SS,AX
 MOV SP,1000H
 STI
 MOV SI,OFFSET MSG
 CLD
SEND: LODSB
 OR AL,AL
 JZ DONE
 MOV DX,3F8H
 OUT DX,AL
 OUT 0E9H,AL
 JMPS SEND
DONE: MOV AL,21H
 OUT 0F4H,AL
HALT: HLT
 JMPS HALT
 ORG 1FEH
 DW 0AA55H
 %ERROR 2,'an error in the boot source'
 .END
