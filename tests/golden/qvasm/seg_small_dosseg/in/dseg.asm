; .DOSSEG inside a segment goes between two LEDATA records, not into one
	%TITLE 'DSG'
	.MODEL SMALL
	.CODE
	DB 1                  ; record at offset 0
	.DOSSEG
	DB 2                  ; record at offset 1
	.END
