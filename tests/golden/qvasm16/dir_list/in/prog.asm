; .LIST 0 stops the listing lines, .LIST 1 brings them back under /x
 DB 1
 .LIST 0
 DB 2
 DB 300
 .LIST 1
 DB 3
 .END
