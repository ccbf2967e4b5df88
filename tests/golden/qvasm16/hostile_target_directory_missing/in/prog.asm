 DB 90h
 .END
