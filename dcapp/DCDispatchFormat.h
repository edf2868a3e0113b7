#pragma once
// The DC dispatch file: what the bank receives for an authorised documentary-credit application.
//
//   <program folder>/outfiles/<dd-mm-yyyy>/<file ID>.txt
//
// For each application it carries two lines, each ended by CR LF: the file ID scrambled
// (core/crypto/Scramble.h), then the application's document text scrambled. The document text is
// the application file exactly as saved, except that every "~" (between the documents list and
// the additional documents of field 54) is a line break (CR LF), as the bank's message format
// wants. Scrambling turns every character, line breaks included, into digits and printable
// characters, so a document whose description of goods spans several lines is still one line.
//
// The writer (DCApplication.h) and the dc-dispatch-reader program share this file's layout.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include "dcapp/DCIData.h"

namespace payments {
class FactorSource;
}

namespace payments::dc {

// The file ID of an authorisation at that moment: minute, hour, then day, month and year - 2000,
// each plus the second, two digits each. 14:05:30 on 6 Dec 2026 gives 0514364256.
QString dcFileId(const QDateTime& now);

// The folder of the day's DC dispatch files, relative to the program folder: "outfiles/06-12-2026".
QString dcDispatchFolder(const QDate& day);

// The text the bank receives for a document text: every "~" becomes CR LF.
QString dispatchedDocument(const QString& documentText);

// The file's content for one document: the scrambled file ID and the scrambled document, each
// followed by CR LF. Throws std::invalid_argument for a character that has no Windows-1252 code.
QByteArray dcDispatchContent(const QString& fileId, const QString& document, FactorSource& factors);

// One check of a DC dispatch file as read back.
struct DCDispatchCheck {
    bool passed = true;
    QString name;    // short name: "lines", "scrambling", "id", "document"
    QString what;    // what was checked
    QString detail;  // what was found
};

// One document of a DC dispatch file, unscrambled.
struct DCDispatchDocument {
    QString text;           // exactly as scrambled
    QString header;         // the text before the first "|"
    DocumentFile parsed;    // fields, name, completed flag
    bool readable = false;  // the text is an application file
};

struct DCDispatchRead {
    QList<DCDispatchDocument> documents;
    QList<DCDispatchCheck> checks;
    // The first failed check, or null when every check passed.
    const DCDispatchCheck* failed() const;
};

// Reads a DC dispatch file's bytes back with its file ID (the file's name without ".txt") and
// checks them: lines ended by CR LF that come in pairs, every line a well-formed scrambled text,
// every ID line carrying the file ID, every document line an application file.
DCDispatchRead readDCDispatch(const QByteArray& bytes, const QString& fileId);

}  // namespace payments::dc
