; without /x .LIST 1 has nothing to bring back: the image is the same
 .LIST 0
 DB 2
 .LIST 1
 DB 3
 .END
