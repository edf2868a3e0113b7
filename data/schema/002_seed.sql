-- Data that makes a newly installed program usable on first start.

-- Display names equal the level codes, so new users receive their rights.
INSERT INTO LevelName (STDlevel, LevelName) VALUES ('Admin', 'Admin');
INSERT INTO LevelName (STDlevel, LevelName) VALUES ('Operator', 'Operator');
INSERT INTO LevelName (STDlevel, LevelName) VALUES ('DC_Op', 'DC_Op');
INSERT INTO LevelName (STDlevel, LevelName) VALUES ('DC_Admin', 'DC_Admin');
INSERT INTO LevelName (STDlevel, LevelName) VALUES ('All', 'All');

-- First users. Their passwords are stored as given here and hashed at their first login.
INSERT INTO Users (AccName, AccPass, UserID, UserName, SLevel, Active) VALUES ('ITAdmin', '509271', '111', 'IT Administrator', 'All', 0);
INSERT INTO Users (AccName, AccPass, UserID, UserName, SLevel, Active) VALUES ('DBAdmin', 'dbadmin', '112', 'Payments Administrator', 'Admin', 0);
INSERT INTO Users (AccName, AccPass, UserID, UserName, SLevel, Active) VALUES ('Operator', 'operator', '201', 'Payments Operator', 'Operator', 0);
INSERT INTO Users (AccName, AccPass, UserID, UserName, SLevel, Active) VALUES ('DCOp', 'dcop', '301', 'Documentary Credit Operator', 'DC_Op', 0);
INSERT INTO Users (AccName, AccPass, UserID, UserName, SLevel, Active) VALUES ('DCAdmin', 'dcadmin', '302', 'Documentary Credit Administrator', 'DC_Admin', 0);

-- Banks and branches. 7913 is the home bank.
INSERT INTO tbl_Bank (BankCode, BankName) VALUES ('7913', 'Kelvara Bank');
INSERT INTO tbl_Bank (BankCode, BankName) VALUES ('7010', 'Northern Commercial Bank');
INSERT INTO tbl_Bank (BankCode, BankName) VALUES ('7056', 'Harbour Savings Bank');
INSERT INTO tbl_Bank (BankCode, BankName) VALUES ('7135', 'Plains Agricultural Bank');

INSERT INTO tbl_Branch (BankCode, BranchCode, BranchName) VALUES ('7913', '001', 'Head Office');
INSERT INTO tbl_Branch (BankCode, BranchCode, BranchName) VALUES ('7913', '029', 'City Branch');
INSERT INTO tbl_Branch (BankCode, BranchCode, BranchName) VALUES ('7913', '045', 'Harbour Road');
INSERT INTO tbl_Branch (BankCode, BranchCode, BranchName) VALUES ('7913', '102', 'Hill Street');
INSERT INTO tbl_Branch (BankCode, BranchCode, BranchName) VALUES ('7010', '001', 'Main Street');
INSERT INTO tbl_Branch (BankCode, BranchCode, BranchName) VALUES ('7010', '014', 'North Gate');
INSERT INTO tbl_Branch (BankCode, BranchCode, BranchName) VALUES ('7056', '003', 'Dockside');
INSERT INTO tbl_Branch (BankCode, BranchCode, BranchName) VALUES ('7056', '020', 'Market Square');
INSERT INTO tbl_Branch (BankCode, BranchCode, BranchName) VALUES ('7135', '007', 'Riverside');
INSERT INTO tbl_Branch (BankCode, BranchCode, BranchName) VALUES ('7135', '011', 'Station Road');

-- The customer's settings. Customer-format file: code in columns 1-8, amount in 9-20.
-- Slip file: account 1-12, D/C 13, amount 14-26, bank 27-30, branch 31-33,
-- home particulars 34-53, interbank particulars 54-73, value date 74-81.
INSERT INTO tbl_CustomerParameter (
  CodeStart, CodeLength, AmountStart, AmountLength,
  AccountNoSt, AccountNoLen, DCIndicatorSt, DCIndicatorLen, AmountSt, AmountLen,
  BankCodeSt, BankCodeLen, BranchCodeSt, BranchCodeLen,
  TransPertiKelvaraSt, TransPertiKelvaraLen, TransPertiSlipSt, TransPertiSlipLen,
  ValueDateSt, ValueDateLen,
  OriginatCustomer, OriginateBranch, GLAccount, Commision, TransPerticula, SlipTransCode, Type)
VALUES (
  1, 8, 9, 12,
  1, 12, 13, 1, 14, 13,
  27, 4, 31, 3,
  34, 20, 54, 20,
  74, 8,
  'Demo Traders', 'Head Office', '100200300400', 7.50991599, 'SALARY', '05', 'C');

-- Two templates with a few payees.
INSERT INTO tbl_Perticular (Code, Perticular) VALUES ('A', 'Staff Salaries');
INSERT INTO tbl_Perticular (Code, Perticular) VALUES ('W', 'Casual Wages');

INSERT INTO tbl_Customer (TeacherCode, TeacherName, BankCode, BankName, BranchCode, BranchName, AccountNo, Amount)
VALUES ('A001', 'Nadia Ferrant', '7913', 'Kelvara Bank', '029', 'City Branch', '102900001234', 0);
INSERT INTO tbl_Customer (TeacherCode, TeacherName, BankCode, BankName, BranchCode, BranchName, AccountNo, Amount)
VALUES ('A002', 'Tomas Edevane', '7913', 'Kelvara Bank', '045', 'Harbour Road', '104500005678', 0);
INSERT INTO tbl_Customer (TeacherCode, TeacherName, BankCode, BankName, BranchCode, BranchName, AccountNo, Amount)
VALUES ('A003', 'Imogen O''Dare', '7010', 'Northern Commercial Bank', '014', 'North Gate', '000077001122', 0);
INSERT INTO tbl_Customer (TeacherCode, TeacherName, BankCode, BankName, BranchCode, BranchName, AccountNo, Amount)
VALUES ('W001', 'Piet Rasmund', '7913', 'Kelvara Bank', '001', 'Head Office', '100100004321', 0);
INSERT INTO tbl_Customer (TeacherCode, TeacherName, BankCode, BankName, BranchCode, BranchName, AccountNo, Amount)
VALUES ('W002', 'Leona Marsh', '7056', 'Harbour Savings Bank', '020', 'Market Square', '000560200987', 0);

-- Documentary credit applicants and their accounts.
INSERT INTO Applicant (ApplicantID, ApplicantName, ApplicantAddress1, ApplicantAddress2, ApplicantAddress3)
VALUES ('AP001', 'Demo Traders Ltd', '12 Quay Street', 'Port Anselm', NULL);
INSERT INTO Applicant (ApplicantID, ApplicantName, ApplicantAddress1, ApplicantAddress2, ApplicantAddress3)
VALUES ('AP002', 'Northwind Importers', '4 Mill Lane', 'Eastbury', 'Westshire');
INSERT INTO ApplicantAccounts (ApplicantID, AccountNumber) VALUES ('AP001', '102900011111');
INSERT INTO ApplicantAccounts (ApplicantID, AccountNumber) VALUES ('AP001', '102900022222');
INSERT INTO ApplicantAccounts (ApplicantID, AccountNumber) VALUES ('AP002', '104500033333');
