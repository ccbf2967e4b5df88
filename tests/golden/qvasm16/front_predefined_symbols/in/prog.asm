ax:
EAX:
st(1):
%LINE:
NEAR:
users:
USERS:
 .END
