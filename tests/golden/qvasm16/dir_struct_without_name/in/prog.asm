; STRUCT without a label: 59h; its members are still kept
 STRUCT
A BYTE
 ENDS
 .END
