; a bad item reports 42h (print-once); the items after it still go on
 DB 256
 DB $
 DB 1,-129,2
 DB 'AB'C
 DW -1
 DW 10000H,5
 DW 'AB'C
 DD 'A'
 DD "AB"
 DB NOSUCH
 DB OFFSET X
X: NOP
 .END
