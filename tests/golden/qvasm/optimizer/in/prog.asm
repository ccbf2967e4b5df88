; rewritten under /o or after .OPTON
 mov ax,0
 .OPTON
 mov ax,0
 mov al,0
 cmp si,0
 add byte [bx],1
 sub word [bx],1
 int 20h
 .OPTOFF
 int 20h
.END
