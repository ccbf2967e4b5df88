A:
A:
