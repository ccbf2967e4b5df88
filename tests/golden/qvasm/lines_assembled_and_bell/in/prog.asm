; /V counts the lines of include files read in pass 1 (2 here: the
; include file ends at its .END) and the lines of this file (6); /b rings
; the bell after the summary, as the run found an error.
INCLUDE part.inc
 DB NOWHERE
.END
