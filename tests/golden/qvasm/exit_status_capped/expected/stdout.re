(?s)
\$DIR/prog.asm \(    2\):  error 1Eh:  Redefinition of symbol
.*
       Error\(s\) detected:  [3-9]\d\d
.*