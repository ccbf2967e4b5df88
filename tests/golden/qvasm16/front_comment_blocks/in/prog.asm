BEFORE:
COMMENT * starts here * not here
HIDDEN1:
  ends * here
BETWEEN:
COMMENTS x
HIDDEN2: x lower
END X
AFTER:
comment ~
HIDDEN3:
