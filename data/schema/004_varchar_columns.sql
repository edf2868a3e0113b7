-- The text columns of the payee, batch and rejected-line tables are declared VARCHAR instead of
-- TEXT. SQLite stores and compares them exactly as before (both give text affinity, no length is
-- enforced), but its ODBC driver reports a TEXT column as 65,536 characters wide and a VARCHAR
-- column as 255, and Qt's ODBC driver allocates and clears a buffer of the reported width for
-- every text value it fetches: reading a large batch or payee list spent most of its time
-- clearing those buffers. A value longer than 255 characters is still read whole, in pieces.
--
-- Each table is rebuilt with its rows, its key and its defaults unchanged.

CREATE TABLE tbl_Customer_new (
  TeacherCode VARCHAR NOT NULL PRIMARY KEY,
  TeacherName VARCHAR,
  BankCode    VARCHAR,
  BankName    VARCHAR,
  BranchCode  VARCHAR,
  BranchName  VARCHAR,
  AccountNo   VARCHAR,
  Amount      REAL NOT NULL DEFAULT 0
);
INSERT INTO tbl_Customer_new (TeacherCode, TeacherName, BankCode, BankName, BranchCode, BranchName, AccountNo, Amount)
  SELECT TeacherCode, TeacherName, BankCode, BankName, BranchCode, BranchName, AccountNo, Amount FROM tbl_Customer;
DROP TABLE tbl_Customer;
ALTER TABLE tbl_Customer_new RENAME TO tbl_Customer;

CREATE TABLE tbl_Transaction_new (
  RecNo               INTEGER NOT NULL PRIMARY KEY,
  Type                VARCHAR,
  AccountNumber       VARCHAR,
  AccountNumber2      VARCHAR,
  DestinationAccount  VARCHAR,
  DestinationAccount2 VARCHAR,
  DC                  VARCHAR,
  Amount              REAL NOT NULL DEFAULT 0,
  BankCode            VARCHAR,
  BranchCode          VARCHAR,
  TransPerticular     VARCHAR,
  BankTransPerticular VARCHAR,
  SlipTransCode       VARCHAR,
  Authorised          INTEGER NOT NULL DEFAULT 0
);
INSERT INTO tbl_Transaction_new (RecNo, Type, AccountNumber, AccountNumber2, DestinationAccount, DestinationAccount2,
                                 DC, Amount, BankCode, BranchCode, TransPerticular, BankTransPerticular,
                                 SlipTransCode, Authorised)
  SELECT RecNo, Type, AccountNumber, AccountNumber2, DestinationAccount, DestinationAccount2, DC, Amount, BankCode,
         BranchCode, TransPerticular, BankTransPerticular, SlipTransCode, Authorised FROM tbl_Transaction;
DROP TABLE tbl_Transaction;
ALTER TABLE tbl_Transaction_new RENAME TO tbl_Transaction;

CREATE TABLE tbl_Invalid_new (
  InvalidCode VARCHAR,
  Amount      VARCHAR
);
INSERT INTO tbl_Invalid_new (InvalidCode, Amount) SELECT InvalidCode, Amount FROM tbl_Invalid;
DROP TABLE tbl_Invalid;
ALTER TABLE tbl_Invalid_new RENAME TO tbl_Invalid;
