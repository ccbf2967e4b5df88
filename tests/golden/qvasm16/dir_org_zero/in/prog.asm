; ORG 0 as the first statement: code assembled for offset 0, nothing placed
 ORG 0
START: JMPS START
 DW START
 .END
