-- The customer's originating account 102900099999, stored enciphered with the account key "468"
-- as every originating account is.
INSERT INTO tbl_OriginatigAcc (AccountNumber) VALUES (']QJ)9v$`|4M''');
