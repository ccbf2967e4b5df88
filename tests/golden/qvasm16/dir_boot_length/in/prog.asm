; the image must be 512 bytes
 ORG 0
 JMPS HERE
HERE: ORG 1FCH
 DW 0AA55H
 .END
