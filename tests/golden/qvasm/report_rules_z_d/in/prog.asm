; What reaches the console, the listing and the counts under /z and /d.
        MOV AX,(1<<0)           ; 35h dropped by /z: neither printed nor counted
        MOV AX,(5^0)            ; 36h, final pass only: counted once, not printed
        .IF 0
        MOV AX,(1/0)            ; in a block that is off: nothing at all
        .ENDIF
COMMENT *
no end of the block: 92h in each pass, and then no .END: 18h counted, not printed
