; .MODEL takes TINY (0) or SMALL (1). AL passes the row's operand test but its
; value C0h names no model: the directive reports 8Eh in the final pass and
; keeps the value, so the output stage, knowing no such model, reports 8Eh again.
        .MODEL AL               ; 8Eh, and again at the end
        NOP
        .END
