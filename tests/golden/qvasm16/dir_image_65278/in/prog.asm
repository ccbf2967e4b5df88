; 65278 bytes: the largest image that completes (/s: built, not written)
 DUP 0FEFDH
 DB 1
 .END
