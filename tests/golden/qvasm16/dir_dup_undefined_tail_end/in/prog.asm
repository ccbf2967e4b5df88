; DUP count,? at the end leaves the bytes out of the file
 DB 1
BUF DUP 10,?
 .END
