#pragma once
// Text files as customers' tools write them, for the tests of every upload that reads text lines.
//
// Each case holds the payments 001 = 1234, 002 = 2500 and 003 = 310 in the fixture layout of
// tests/textfiles/make_textfiles.sh (code or account 1-12, name 13-32 not read, amount 33-42,
// bank 43-46, branch 47-49; bank 7913, branch 029), or is a file the upload must refuse. A case
// either loads every payment exactly or is refused with nothing changed.
#include <QByteArray>
#include <QString>
#include <vector>

namespace payments::testing {

struct TextFileCase {
    const char* name;
    QByteArray content;
    bool loads = true;   // loads the three payments exactly; else refused
    long long line = 0;  // a refusal names this line ("Line N of the file."); 0: no line
    QString reason;      // a part of the refusal's text
};

// A fixture file of tests/textfiles, as written by its tool.
QByteArray textFixture(const QString& name);

// Every kind: the fixture files and the variants built from them (line ends, marks, Ctrl-Z,
// control characters, empty files, files of mixed encodings, byte-padded lines that settle nothing).
std::vector<TextFileCase> textFileCases();

}  // namespace payments::testing
