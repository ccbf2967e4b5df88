; sizes outside 40h..0FFFEh (the whole value counts): 79h, the stack stays 100h
 .MODEL TINY
 .STACK 3FH
 .STACK 40H
 .STACK 0FFFEH
 .STACK 0FFFFH
 .STACK 10040H
 .STACK -2
 .END
