; .LIST switches the listing lines
	DB 1                  ; listed
	.LIST (1)             ; off: (1) is no integer literal
	DB 2                  ; not listed
	.LIST 1               ; on again
	DB 3                  ; listed
	.LIST 0               ; off
	DB 4                  ; not listed
	.END
