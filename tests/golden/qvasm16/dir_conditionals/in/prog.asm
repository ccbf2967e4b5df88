; one level: .ELSE flips, the first .ENDIF ends any skipping
 .IF 0
 DB 1
 .ELSE
 DB 2
 .ENDIF
 .IF 1
 DB 3
 .ELSE
 DB 4
 .IF 1
 DB 5
 .ENDIF
 .IF 0
 .ELSE
 .ELSE
 DB 6
 .ENDIF
 .IF NOSUCH
 DB 7
 .ENDIF
 .END
