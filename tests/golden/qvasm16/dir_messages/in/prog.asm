; %OUT and %ERROR print in the pass their digit names; %PRINT in both
 %OUT 1,'printed in pass 1'
 %OUT 2,"printed in pass 2"
 %PRINT 2AH
 %PRINT (3*4)
 %ERROR 2,'something went wrong'
 .END
