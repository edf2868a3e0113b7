-- Second database (data source 2Duriroviv), the target of the IT panel's Convert.

CREATE TABLE schema_version (version INTEGER NOT NULL);

CREATE TABLE tbl_Customer (
  TeacherCode TEXT NOT NULL PRIMARY KEY,
  TeacherName TEXT,
  BankCode    TEXT,
  BankName    TEXT,
  BranchCode  TEXT,
  BranchName  TEXT,
  AccountNo   TEXT,
  Amount      REAL NOT NULL DEFAULT 0
);

CREATE TABLE tbl_Perticular (
  Code       TEXT NOT NULL PRIMARY KEY,
  Perticular TEXT
);

CREATE TABLE tbl_CustomerParameter (
  CodeStart            INTEGER,
  CodeLength           INTEGER,
  AmountStart          INTEGER,
  AmountLength         INTEGER,
  AccountNoSt          INTEGER,
  AccountNoLen         INTEGER,
  DCIndicatorSt        INTEGER,
  DCIndicatorLen       INTEGER,
  AmountSt             INTEGER,
  AmountLen            INTEGER,
  BankCodeSt           INTEGER,
  BankCodeLen          INTEGER,
  BranchCodeSt         INTEGER,
  BranchCodeLen        INTEGER,
  TransPertiKelvaraSt  INTEGER,
  TransPertiKelvaraLen INTEGER,
  TransPertiSlipSt     INTEGER,
  TransPertiSlipLen    INTEGER,
  ValueDateSt          INTEGER,
  ValueDateLen         INTEGER,
  OriginatCustomer     TEXT,
  OriginateBranch      TEXT,
  GLAccount            TEXT,
  Commision            REAL,
  TransPerticula       TEXT,
  SlipTransCode        TEXT,
  Type                 TEXT
);

CREATE TABLE tbl_OriginatigAcc (
  AccountNumber TEXT NOT NULL
);

CREATE TABLE tbl_Users (
  AccName  TEXT NOT NULL PRIMARY KEY,
  AccPass  TEXT,
  UserName TEXT,
  UserID   TEXT,
  Color    TEXT,
  Active   INTEGER NOT NULL DEFAULT 0,
  ITAdmin  INTEGER NOT NULL DEFAULT 0,
  "1" INTEGER NOT NULL DEFAULT 0,
  "2" INTEGER NOT NULL DEFAULT 0,
  "3" INTEGER NOT NULL DEFAULT 0,
  "4" INTEGER NOT NULL DEFAULT 0,
  "5" INTEGER NOT NULL DEFAULT 0,
  "6" INTEGER NOT NULL DEFAULT 0,
  "7" INTEGER NOT NULL DEFAULT 0,
  "8" INTEGER NOT NULL DEFAULT 0,
  "9" INTEGER NOT NULL DEFAULT 0,
  "10" INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tbl_LevelName (
  STDlevel  TEXT NOT NULL PRIMARY KEY,
  LevelName TEXT
);

CREATE TABLE tbl_Forms (
  FormName TEXT,
  "1" INTEGER NOT NULL DEFAULT 0,
  "2" INTEGER NOT NULL DEFAULT 0,
  "3" INTEGER NOT NULL DEFAULT 0,
  "4" INTEGER NOT NULL DEFAULT 0,
  "5" INTEGER NOT NULL DEFAULT 0,
  "6" INTEGER NOT NULL DEFAULT 0,
  "7" INTEGER NOT NULL DEFAULT 0,
  "8" INTEGER NOT NULL DEFAULT 0,
  "9" INTEGER NOT NULL DEFAULT 0,
  "10" INTEGER NOT NULL DEFAULT 0
);
