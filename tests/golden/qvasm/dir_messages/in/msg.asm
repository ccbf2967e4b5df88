; %OUT, %ERROR, %PRINT and %TITLE
	%OUT 1,'pass one reached'
	%OUT 255,'final pass reached'
	%OUT 2,'never printed at all'
	.MODEL TINY
	.CODE
	ORG 120h
LABEL1	DB 0
	%PRINT 10,$,LABEL1,-1,0FFFFFFFFFFFFh
	%TITLE 'My Module'
	%ERROR 255
	%ERROR 1,'first pass error'
	.END
