; errors of the model, segment and layout directives
	ORG 110h              ; 52h: no segment yet
	.CODE                 ; 7Ch: no .MODEL yet
	.STACK 100            ; 7Ch
	.MODEL 1              ; refused: a number names no model
LBL	DB 0
	.MODEL LBL            ; refused: a label names no model
	.MODEL TINY
	.DATA                 ; 7Ah (pass 1)
	.CODE
	DB 5
	.START                ; 5Ah in both passes: not at 100h
	ORG 100h              ; 62h: backwards
	.ALIGN 1              ; 15h
	.ALIGN 8192           ; 15h
	.ALIGN 6              ; 15h: no power of two
	.STACK 63             ; 79h
	.STACK 0FFFEh         ; 79h: would round past FFFFh
	.DOSSEG               ; 54h: a .COM image has no segment order
	.END
