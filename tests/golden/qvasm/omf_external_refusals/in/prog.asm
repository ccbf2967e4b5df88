; An 8-bit field cannot hold an external's address: 23h in the final pass.
; An external under an operator other than + and - stays 37h; a byte
; operation on the external's memory is fine.
        .MODEL SMALL
        .EXTERNAL EXT
        .CODE
        JMPS EXT                  ; a short jump
        JE EXT                    ; a short conditional jump (8086)
        LOOP EXT
        MOV AL,LOW EXT
        MOV AL,HIGH EXT
        MOV AL,OFFSET EXT
        MOV AX,(EXT*2)            ; 37h
        MOV AX,(EXT+EXT)          ; 37h
        INC BYTE [EXT]
        MOV AL,[EXT]
        .DATA
        DB EXT
        .END
