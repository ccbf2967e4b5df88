(?s)

       Symbol space free:  8104 symbol\(s\), 130600 bytes name space
       Error\(s\) detected:  0
   Diagnostic\(s\) offered:  0   
 Elapsed time: 00:00:\d+\.\d\d
