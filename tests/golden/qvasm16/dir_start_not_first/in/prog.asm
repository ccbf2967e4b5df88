; .START after a byte: 5Ah in both passes, no stub
 NOP
 .START
 RET
 .END
