; a procedure left open: 6Ah at the end
P1 PROC FAR
 RET
 .END
