; RET outside a procedure after .START: 8Bh (print-once); .EXIT instead
 .START
 RET
 .EXIT
 .END
