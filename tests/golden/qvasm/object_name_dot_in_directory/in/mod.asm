; the object name of a source named with a directory part holding a dot
        .MODEL SMALL
        .CODE
MAIN:   NOP
        .END MAIN
