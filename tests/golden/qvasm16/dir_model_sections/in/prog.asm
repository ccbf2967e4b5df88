; .CODE, .DATA and .STACK before .MODEL: 7Ch in pass 2 only
 .CODE
 .DATA
 .STACK 200H
 DB 1
 .MODEL TINY
 DB 2
 .CODE
 .DATA
 .END
