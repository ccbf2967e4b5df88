comment * this text
is skipped

until a line holds the delimiter * rest
INCBIN data.bin
 COMMENT !
skipped ! too
INCBIN data.bin
.END
