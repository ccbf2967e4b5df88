; the stub's size words: program end + stack (65h goes up to 66h)
 .MODEL TINY
 .START
 .STACK 65H
 .EXIT
 .END
