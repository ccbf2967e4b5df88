ax:
EAX:
st(1):
St:
NEAR:
users:
USERS:
 .END
