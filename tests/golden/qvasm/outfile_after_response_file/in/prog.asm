; The response file's list ends with the target derived from the source,
; so the target counts as named and OUTFILE is refused.
OUTFILE 'other.com'
 DB 2
.END
