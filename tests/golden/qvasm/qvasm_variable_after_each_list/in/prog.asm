; The variable is read after the response file's words and again after
; the command line's: its /D name is defined twice.
.IFDEF TWICE
 DB 1
.ENDIF
.END
