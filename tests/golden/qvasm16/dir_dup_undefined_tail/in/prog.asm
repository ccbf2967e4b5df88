; DUP count,? reserves its bytes only at the end: any byte after it is 5Ch
 DB 1
 DUP 10,?
 DB 2
 .END
