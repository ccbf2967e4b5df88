MAIN:
INCLUDE defs.inc
AFTER:
 .END
