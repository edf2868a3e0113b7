#pragma once
// The program folder: the folder that holds the payments executable. Every relative file name of
// the system ("\DBase\CustomerSal.mdb", "\ODBC.txt", "\infiles") resolves under it.
#include <QString>

namespace payments {

class ProgramFolder {
public:
    // The folder of the running executable, or PAYMENTS_PROGRAM_FOLDER when set.
    static ProgramFolder running();
    explicit ProgramFolder(QString root);

    const QString& root() const { return root_; }
    // Resolves a name relative to the program folder; backslashes become separators and a
    // leading separator is ignored, so "\DC\document.par" and "DC/document.par" are the same file.
    QString file(const QString& relative) const;

    QString databaseFile() const { return file(QStringLiteral("DBase/CustomerSal.db")); }
    QString secondDatabaseFile() const { return file(QStringLiteral("DBase/CustomerSal2.db")); }
    QString markerFile() const { return file(QStringLiteral("ODBC.txt")); }
    QString downFolder() const { return file(QStringLiteral("Down")); }

private:
    QString root_;
};

}  // namespace payments
