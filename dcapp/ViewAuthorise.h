#pragma once
// What the view and authorisation windows do with an application file (DCView and DCDispatchFile,
// dcapp/ViewAuthoriseWindows.h): print it, hand it over for authorisation, authorise it.
//
// Printing loads the application into two tables that the report template "\ReportDocument.rpt"
// reads: TBL_DC_INPUT_DATA (one row per field code "000" to "087", the value in CLIENT_NO_DATA)
// and the print buffer, row "MAN" of DC_TEMP_DOCUMENT (one column per field code, the value as
// printed). The hand-over is the one-line file FPT.txt in the program folder: the full path of
// the application waiting for authorisation. Authorising writes the DC dispatch file
// (dcapp/DCDispatchFormat.h) under outfiles/<dd-mm-yyyy>/ and ends the wait.
//
// An application file is read whole (field 46 may span lines), checked by the document reader
// (dcapp/DCIData.h) and loaded once; every value reaches the database bound, so a name such as
// O'BRIEN prints and goes to the bank as written. The dispatch file and FPT.txt are written under
// temporary names and renamed when complete; FPT.txt goes only once the dispatch file is in place.
#include <QString>
#include <optional>

#include "dcapp/DCIData.h"

class QWidget;

namespace payments {
class AddUPDate;
class FactorSource;
class ProgramFolder;
class Progress;
class Prompt;
}  // namespace payments

namespace payments::dc {

// The hand-over file in the program folder and the report template of an application.
inline const QString kHandOverFile = QStringLiteral("FPT.txt");
inline const QString kDocumentReport = QStringLiteral("\\ReportDocument.rpt");

// The system's messages.
inline const QString kFileNotFound = QStringLiteral("File not found");
inline const QString kReadyForAuthorization = QStringLiteral("DC Application is Ready for authorization");
inline const QString kNoApplication = QStringLiteral("No DC Application for Authorization..");
inline const QString kAuthorized = QStringLiteral("Successfully Authorized - Text file ID..");

// The full path of an application file as typed or chosen: a relative path is taken under the
// folder of application files, infiles/ in the program folder.
QString applicationPath(const ProgramFolder& folder, const QString& typed);

// An application file read whole.
struct ApplicationFile {
    QString path;           // as given
    QString text;           // the document text, exactly as stored
    DocumentFile document;  // its fields (83 to 100 empty unless the file carries them), name, flag
};

// Reads and checks the application file. Nothing, with the message in *error: "File not found"
// when the file or its folder does not exist, else the document reader's message (a file that
// cannot be read, or that is not an application file).
std::optional<ApplicationFile> readApplication(const QString& path, QString* error);

// The value of field `index` as TBL_DC_INPUT_DATA holds it: every "~" a line break (CR LF), and
// in field 56 every ".`" pair a line break.
QString loadedValue(int index, const QString& value);
// The value of field code `code` as the print buffer holds it: in "054" and "056" every grave
// accent a line break, in "055" (the forwarding instruction) every "+".
QString printedValue(const QString& code, const QString& value);

// Clears the values of TBL_DC_INPUT_DATA and the print buffer, stores fields 0 to 87 of the record
// (loadedValue) and rebuilds the print buffer (UPLOAD_DOCUMENT), in one transaction. A record with
// no fields clears both and loads nothing. Throws DbError; then the tables are as they were.
void UploadData(AddUPDate& db, const DCIData& fields);
// Fills the print buffer row "MAN" from the values of TBL_DC_INPUT_DATA (printedValue). Runs inside
// the caller's transaction. Throws DbError.
void UPLOAD_DOCUMENT(AddUPDate& db);

// Prints "\ReportDocument.rpt" from the program folder (a preview with a screen, a PDF under
// Reports/ without one). Returns the PDF's path (empty after a preview), or nothing after a failure,
// which the report component has shown.
std::optional<QString> viewdoc(AddUPDate& db, Prompt& prompt, QWidget* window);

// The path waiting for authorisation: the last line of FPT.txt. Nothing when there is no such
// file, it cannot be read, or it holds no line.
std::optional<QString> waitingApplication(const ProgramFolder& folder);

// The actions of the two windows. Every failure is shown through the prompt (critical icon) and
// changes nothing that the user relies on; the windows stay open.
class DCHandOver {
public:
    DCHandOver(AddUPDate& db, Prompt& prompt, Progress& progress);

    // The window that owns the report preview.
    void setWindow(QWidget* window) { window_ = window; }
    // Where the scrambling factors come from; null (the default): a source seeded from the clock.
    void setFactorSource(FactorSource* factors) { factors_ = factors; }

    // Reads the application file whole, loads it and prints it. True when printed; printed()
    // then holds the PDF's path (empty after a preview).
    bool viewDocument(const QString& path);
    const QString& printed() const { return printed_; }

    // Hands the application file over for authorisation: FPT.txt names it (its full path),
    // replacing any application that was waiting; shows "DC Application is Ready for
    // authorization". The file must be an application file. True when handed over.
    bool transfer(const QString& path);

    // Authorises the application waiting at `path` (the path FPT.txt named when the window opened):
    // reads it whole, loads it, writes the DC dispatch file outfiles/<dd-mm-yyyy>/<file ID>.txt
    // with the file ID from the clock, removes FPT.txt and shows "Successfully Authorized - Text file
    // ID.." with the ID. Refused, with nothing written and the application still waiting: a path
    // that is no longer the waiting one, a file that is not an application, a dispatch file of the
    // same ID already there (authorised within the same second). Returns the dispatch file's path.
    std::optional<QString> authorise(const QString& path);
    // The file ID of the last authorisation.
    const QString& fileId() const { return fileId_; }

private:
    // Reads the application for an action; a refusal is shown ("File not found" or the reader's).
    std::optional<ApplicationFile> read(const QString& path);

    AddUPDate& db_;
    Prompt& prompt_;
    Progress& progress_;
    QWidget* window_ = nullptr;
    FactorSource* factors_ = nullptr;
    QString printed_;
    QString fileId_;
};

}  // namespace payments::dc
