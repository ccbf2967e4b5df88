; .START as the first statement counts 21 bytes: NEXT is at 115h
 .START
NEXT: .EXIT 1
 DW NEXT
 .END
