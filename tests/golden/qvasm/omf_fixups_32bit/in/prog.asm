; In 32-bit code the relocatable fields are dwords: 32-bit offset fixups,
; a 48-bit pointer for the direct FAR jump, DD as a near address.
        .MODEL SMALL
        .EXTERNAL EXT
        .386
        .PMODE
        .CODE
X:      MOV EAX,OFFSET X
        MOV EAX,[EXT]
        CALL EXT
        JMP EXT
        JMPF EXT
        .DATA
Y       DD Y
        .END
