; 24 restore bytes fit; the entry that does not is refused with 57h and ends the list
 .386
P1 PROC NEAR USES ALLDF ALLDF ALLDF ALLDF ALLDF ALLDF
 RET
 ENDP
P2 PROC NEAR USES ALLDF ALLDF ALLDF ALLDF ALLDF AX BX ALLF CX DX
 RET
 ENDP
 .END
