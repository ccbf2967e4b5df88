 .END
