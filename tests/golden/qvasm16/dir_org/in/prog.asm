; ORG moves the counter forward and fills the gap with 90h; an override
; prefix on ORG is counted and written before the gap
 NOP
 NOP
 NOP
 NOP
 NOP
 ORG 110H
 DB 1
 ORG ES:118H
 DB 4
 .END
