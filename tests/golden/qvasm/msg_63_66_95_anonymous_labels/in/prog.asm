; Anonymous labels used where they cannot work. @B names the last "@@:" label,
; @F the next one, and "@@:" is the only way to define one.
        .MODEL TINY
        .CODE
        JMPS @B                 ; 63h: no "@@:" label before this line at all
@@:     NOP
P1      PROC NEAR
        JMPS @B                 ; 95h in pass 1: no "@@:" since the PROC line
        RET
P1      ENDP
@B:     NOP                     ; diag 66h: a label written @B can never be reached
@F:     NOP                     ; diag 66h: nor one written @F:
        .END
