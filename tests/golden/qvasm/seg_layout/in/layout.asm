; ORG, ORGNF and the alignments in a .COM image
	.MODEL TINY
	.CODE
	ORG 100h              ; already there: nothing
	DB 1                  ; 01                       (100h)
	.EVEN                 ; 90                       (101h)
	DB 2                  ; 02                       (102h)
	.PARA                 ; 13 bytes 90              (103h..10Fh)
	ORG 118h              ; 8 bytes 90               (110h..117h)
	DB 3                  ; 03                       (118h)
	.ALIGN 4              ; 90 90 90                 (119h..11Bh)
	ORGNF 200h            ; nothing written
	.PAGE                 ; at 200h: nothing
	DB 4                  ; 04                       (200h)
	.ALIGN 8              ; 7 bytes 90               (201h..207h)
	ORGNF 100h            ; backwards without error
HERE	DW HERE               ; 00 01
	.END
