 db 1,2
 db 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20
 DUP 100,0AAh
 DUP 96,0BBh

  ; only a comment
.PMODE
 DUP 0FF00h,0
 db 1,2,3,4,5,6,7,8
.END
