#pragma once
// The documentary-credit application: its record of numbered text fields (DCIData), the state of
// an open application beside it, the program-wide count of open applications, and the document
// file ("*.dca") an application is saved to and loaded from.
//
// The document file is single-byte Windows-1252 text written whole, with no trailing line break:
//   header   "ddmmyyyyhhmm" (save time) + "C" (completed) or "X" + document name + "|"
//   fields   for each non-empty field 0 to 87 in ascending order: three-digit index + ":" + text + "|"
// e.g. 150320071430Xappl01.dca|000:AP01|006:25000.00|
// A field text may hold ":" and (field 46) CR LF, so a file can span several lines; nothing splits
// it on line ends. No field holds "|" (the separator); field 54 uses one "~" between the documents
// list and the additional documents, and fields 54 and 56 store each line break as a grave accent.
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

namespace payments {
class Prompt;
}

namespace payments::dc {

// The record's field indices by meaning. Indices not named here are not used; they stay empty.
namespace Field {
enum : int {
    ApplicantId = 0,
    ApplicantName = 1,
    ApplicantAddress1 = 2,  // to 4
    Currency = 5,
    Amount = 6,     // digits with one decimal point, two decimals ("25000.00")
    Tolerance = 7,  // plus or minus, percent, 0 to 100
    DebitAccount = 10,
    ApplicationDate = 11,  // dates are "d mmm yyyy" (formatDate)
    ExpiryDate = 12,
    LatestShipment = 13,
    PresentationDays = 14,  // days from field 13 to field 12
    BeneficiaryName = 19,
    BeneficiaryAddress1 = 20,  // to 22
    Transferable = 23,         // "Y" / "N"
    PartialShipment = 26,      // "Y" / "N"
    Transshipment = 27,        // "Y" / "N"
    ShipmentMode = 37,         // "SEA", "AIR"
    ShipmentTerms = 38,        // trade term: "EXW", "FOB", "FAS", "FCA", "CFR", "CPT", "CIF", "CIP"
    NamedPlace = 39,
    Confirmation = 40,  // "Y" (YES), "N" (NO), "M" (MAY ADD)
    Goods1 = 43,        // description of goods; must not be empty
    Goods2 = 44,
    Goods3 = 45,
    Goods4 = 46,  // up to four lines with real CR LF pairs
    TenorDays = 47,
    TenorBasis = 48,
    DocumentsRequired = 54,      // documents list + "~" + additional documents; line breaks as "`"
    ForwardingInstruction = 55,  // forwardingInstruction()
    AdditionalConditions = 56,   // line breaks as "`"
    EstablishmentMode = 58,
    PlaceOfExpiry = 59,
    AvailableWith = 60,
    Availability = 61,  // "BY NEGOTIATION", "BY ACCEPTANCE", "BY SIGHT PAYMENT", ...
    PlaceOfLoading = 62,
    Destination = 63,
    AdvisingBank = 65,
    AdvisingBankCopy = 66,  // written together with 65
    AdvisingAddress1 = 67,  // to 69
    ChargesFor = 70,        // "A" (APPLICANT), "B" (BENEFICIARY)
    BttFileNumber = 83,     // fields 83 to 86: the user-data dialog
    ContactName = 84,
    Telephone = 85,
    Fax = 86,
    CompletionTime = 87,
};
}  // namespace Field

// The application record: 101 text fields, indices 0 to 100; an empty text means "not given".
class DCIData {
public:
    static constexpr int kFieldCount = 101;
    static constexpr int kLastWritten = 87;  // fields above are never written to a document file
    static constexpr int kFirstKept = 83;    // fields from here on survive a load the file does not carry

    // The field at an index from 0 to 100; throws std::out_of_range for any other.
    QString& operator[](int index);
    const QString& operator[](int index) const;
    void clear();
    bool operator==(const DCIData& other) const = default;

private:
    std::array<QString, kFieldCount> fields_;
};

// What the editor keeps beside the record of one open application.
struct DCIDocumentState {
    QString name;                // the window caption: "Document N" for a new one, else the file title
    bool Saved = false;          // no unsaved changes
    bool HasFileName = false;    // saved or opened under a name
    bool FormTypedEver = false;  // a key was pressed in one of the window's boxes
    bool CancelClose = false;    // the last close request was cancelled
    bool Completed = false;      // went through the completion step; "C" / "X" in the file header
};

// One open application: the record and its state.
struct DCIDocument {
    DCIData data;
    DCIDocumentState state;
};

// The number of open editor windows. New windows are named from it ("Document " + count).
class OpenDocumentCounter {
public:
    int opened() { return ++count_; }  // returns the new count
    void closed() {
        if (count_ > 0) --count_;
    }
    int count() const { return count_; }

private:
    int count_ = 0;
};
// The program-wide counter.
OpenDocumentCounter& openDocuments();

// The fixed key passed to TransformText.
inline const QString kDocumentKey = QStringLiteral("739215046821");
// The hook applied to the whole document text before writing and after reading. Files are plain
// text: it returns the text unchanged.
QString TransformText(const QString& text, const QString& key);

// The header of a document saved at the given time, with its "|".
QString documentHeader(const QDateTime& savedAt, bool completed, const QString& name);
// The whole document text of a record (header and fields 0 to 87).
QString documentText(const DCIData& data, const QDateTime& savedAt, bool completed, const QString& name);

// Fills the record from a document text and returns the header (the text before the first "|").
// Fields 0 to 82 are cleared first; 83 to 100 keep their values unless a piece carries them. Each
// piece up to the next "|" is three digits (the index, 0 to 100), ":" and the field text (which may
// hold further ":"). Text after the last "|" is ignored. At a piece that is not of that form the
// parse stops: the fields filled so far stay and the result is an empty header.
QString ParseDCIFields(DCIData& data, QString text);

// What a document file holds.
struct DocumentFile {
    DCIData data;  // fields 83 to 100 as the caller's record had them, unless the file carries them
    QString name;  // the document name from the header
    bool completed = false;
};

// Checks a document text (as read from a file and passed through TransformText) and fills the
// record from it, as readDocumentFile does; `source` names where the text came from in the message.
// Refused, with that message in *error, when the text is not an application file.
std::optional<DocumentFile> parseDocumentText(const QString& text, const QString& source, const DCIData& current,
                                              QString* error);

// Reads and checks an application file. `current` is the record it loads into, for the fields a
// load keeps. Refused, with a message naming the file in *error: a file that cannot be read, or
// that is not an application file (no "|", a header that is not "ddmmyyyyhhmm" + "C"/"X" + name,
// text after the last "|", a piece that is not "NNN:text", a file of more than 1 MiB).
// *text (when given) receives the document text as read, for callers that pass it on whole.
std::optional<DocumentFile> readDocumentFile(const QString& path, const DCIData& current, QString* error,
                                             QString* text = nullptr);

// Writes an application file: the whole text goes to a temporary file beside the target, which
// replaces the target only once complete, so a failed save leaves the earlier file as it was. The
// file is the owner's alone. Refused, with a message in *error: a document name holding "|", a
// field holding "|", a character Windows-1252 cannot hold, a file that cannot be written.
bool writeDocumentFile(const QString& path, const DCIData& data, const QDateTime& savedAt, bool completed,
                       const QString& name, QString* error);

// Saves the document to the path under its document name at clock() time; on success sets Saved
// and HasFileName. A refusal is shown through the prompt (critical icon) and changes nothing.
bool saveDocument(DCIDocument& doc, const QString& path, Prompt& prompt);
// Loads the document file at the path into the document: the record, the name (the header's, or
// the file title when the header carries none) and Completed; sets Saved and HasFileName. A
// refusal is shown through the prompt (critical icon) and leaves record and state as they were.
bool loadDocument(DCIDocument& doc, const QString& path, Prompt& prompt);

// Dates in the record: "d mmm yyyy" (5 Jan 2007), whatever the locale.
QString formatDate(const QDate& date);
// The date of a "d mmm yyyy" text (the day may have two digits); an invalid date otherwise.
QDate parseDate(const QString& text);

// The fixed forwarding instruction (field 55) for the forwarding list's text "ONE LOT BY AIRMAIL",
// "TWO LOTS BY AIRMAIL" or "BY COURIER"; nothing for any other text (the field stays as it was).
std::optional<QString> forwardingInstruction(const QString& listText);

}  // namespace payments::dc
