INCBIN 'sub'
.END
