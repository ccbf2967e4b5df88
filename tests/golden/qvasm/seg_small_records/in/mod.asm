; SMALL model: .CODE, .DATA, .CODE give three LEDATA records
	%TITLE 'MOD'             ; THEADR names the module, not the scratch path
	.MODEL SMALL
	.DOSSEG               ; comment record before the first LEDATA
	.PUBLIC MAIN,COUNT
	.STACK 512
	.CODE
MAIN	DB 90h,90h            ; code record at offset 0
	.DATA
COUNT	DB 1                  ; data record at offset 0
	.CODE                 ; code record at offset 2
	DB 0C3h
	.CODE                 ; already active: no new record
	DB 0C3h
	.END MAIN
