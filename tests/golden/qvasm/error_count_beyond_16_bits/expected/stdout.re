(?s)
.*
       Error\(s\) detected:  131070
   Diagnostic\(s\) offered:  0   
