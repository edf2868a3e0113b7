#pragma once
// Files that hold payment data, codes or credentials (the databases, dispatch files and their
// copies, dispatch summaries, documentary-credit files, the ODBC user file) are readable and
// writable by their owner only, whatever the user's umask: on a shared workstation no other local
// account may read payee accounts, amounts or the file code that deciphers a dispatch file.
#include <QString>

class QFileDevice;

namespace payments {

class ProgramFolder;

// Makes every file and folder this process creates from now on its owner's alone (umask 077).
// Each program calls it first thing.
void restrictNewFiles();

// Owner-only permissions for one file (0600) or folder (0700). Returns false when they cannot be
// set (the file is gone, or belongs to someone else).
bool makeOwnerOnly(const QString& path);
// The same for a file being written (a QSaveFile's temporary file keeps them when it is renamed).
bool makeOwnerOnly(QFileDevice& file);

// Tightens what earlier runs or other tools left readable: the database folder, the download,
// report, application and dispatch folders with everything in them, the hand-over file, and the
// ODBC user file. Run when a program starts.
void tightenPrivateFiles(const ProgramFolder& folder);

// The ODBC user data-source file this process reads and writes ($ODBCINI, else ~/.odbc.ini).
QString odbcUserFile();

}  // namespace payments
