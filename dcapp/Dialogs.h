#pragma once
// What the five small dialogs of the application editor do, without a screen: the date picker
// (frmDate), the address and advising-bank dialog (DCIf2), the user-data dialog (DCIf4) and the
// documents-required dialog (DCIf5). The free-text pop-up (DCIpp) needs nothing beyond its box
// rule. The windows in DialogWindows.h show these and read them back; the editor primes a dialog,
// shows it modally and reads the public members afterwards.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "core/ProgramFolder.h"
#include "dcapp/DCIUtils.h"

namespace payments {
class Prompt;
}

namespace payments::dc {

// How each dialog's boxes treat what is typed or pasted (reserved characters never get in).
inline constexpr BoxRule kCapitalsBox{true, false, 0};  // DCIf2 lines, DCIf5 box 1 and named place
inline constexpr BoxRule kCapitalsText{true, true, 0};  // DCIpp: multi-line, capitals
inline constexpr BoxRule kPlainBox{false, false, 0};    // DCIf4 entries
inline constexpr BoxRule kDigitsBox{false, false, 1};   // DCIf5 boxes 0 and 2 (KeyFilter mode 1)
inline constexpr BoxRule kPlainText{false, true, 0};    // DCIf5 documents and additional documents

// The date picker (frmDate). Rebuilds its lists every time it is shown.
class DatePicker {
public:
    QDate date;             // set before showing (may be invalid: then today), read after
    bool cancelled = true;  // cleared only by OK

    QStringList days, months, years;  // "1".."31", "Jan".."Dec", 25 years centred on this year
    int dayIndex = 0, monthIndex = 0, yearIndex = 0;

    // Before showing: sets the cancelled flag and fills the lists around the working date (the
    // date when valid, else today). A year outside the list selects its first entry.
    void prepare(const QDate& today);
    // OK with the lists' texts: an invalid date shows "Invalid Date" and returns false (the picker
    // stays open); a valid one becomes the date, clears the cancelled flag and returns true.
    bool ok(const QString& day, const QString& month, const QString& year, Prompt& prompt);
};

// The address and advising-bank dialog (DCIf2).
class AddressEntry {
public:
    bool advisingBank = false;  // false: an address (applicant or beneficiary)
    bool cancelled = false;     // set only by Cancel (or a failed Done)

    // Done with the three address lines: in address mode at least one must hold more than blanks,
    // else "Address is Mandatory" (title "Message") and false (line 0 is to be marked). True when
    // the dialog may close; the cancelled flag is then clear.
    bool done(const std::array<QString, 3>& lines, Prompt& prompt);
    void cancel() { cancelled = true; }
};

// The user-data dialog (DCIf4): request wording, account to debit, contact data.
inline const QString kRequestWording = QStringLiteral(
    "We / I request you to issue your irrevocable Documentary Credit for my / our account in accordance with the "
    "above instructions (marked with a check mark where appropriate). The credit will be subject to the Uniform "
    "Customs and Practice for Documentary Credits (1993 Revision, Publication No. 500 of the International Chamber of "
    "Commerce, Paris, France) insofar as these are applicable.");
inline const QString kDebitWording = QStringLiteral("We / I authorize you to debit my / our Account#");
inline const QString kChargesWording = QStringLiteral(
    "with you with the Stamp Duty Margin and tall the other charges in connection with this "
    "credit, and to convert the value of the bills drawn under this credit into a liability in home currency "
    "on receipt of the shipping documents or of the advice of negotiation in the case of sight bills, "
    "or on the due date in the case of usance bills.");
inline const QString kAdditionalConditionsWording =
    QStringLiteral("We / I authorize you to add any additional conditions which may be necessary.");
inline const QString kFcbuNote =
    QStringLiteral("* If DC to be established under FCBU, please indicate the FCBU Account Number.");
inline const QStringList kUserDataCaptions = {QStringLiteral("BTT File #"), QStringLiteral("Contact Name"),
                                              QStringLiteral("Telephone #"), QStringLiteral("Fax #")};

class UserDataEntry {
public:
    bool completed = false;  // set before showing from the application, set by a good Submit
    bool cancelled = false;

    // Submit with the chosen account and the four entries. Shows the note about saving, then checks
    // that none is blank. Returns the blank inputs (0: the account list, 1 to 4: entries 0 to 3);
    // when there are some, "Fields Coloured with Yellow are Mandatory" (title "Message") was shown
    // and the dialog stays open; when none, the completed flag is set and the dialog may close.
    std::vector<int> submit(const QString& account, const std::array<QString, 4>& entries, Prompt& prompt);
    // Cancel: the note about saving, then the cancelled flag.
    void cancel(Prompt& prompt);
};

// The documents-required dialog (DCIf5).
inline const QString kInvoicesCaption = QStringLiteral("Number of Invoices Required");
inline const QString kProformaCaption = QStringLiteral("Performa Invoice Number and Date");
inline const QString kCourierCaption = QStringLiteral("Courier Copy Documents within");

// What "C&reate Documents" reads from the dialog.
struct ShipmentInputs {
    QString invoices;      // number of invoices (box 0)
    QString proforma;      // proforma invoice number and date (box 1)
    QString courierDays;   // courier copies within so many days (box 2)
    QString cargoClauses;  // "A" or "C"
    QString tradeTerm;
    QString mode;
    QString namedPlace;
};

class DocumentsEntry {
public:
    explicit DocumentsEntry(ProgramFolder folder) : folder_(std::move(folder)) {}

    bool cancelled = false;

    // Which input a refused "C&reate Documents" is about.
    enum class Missing { None, Invoices, Proforma, NamedPlace, ParameterFile };

    // The shipment inputs are locked while the documents box holds text.
    static bool shipmentLocked(const QString& documents) { return !documents.trimmed().isEmpty(); }

    // "C&reate Documents": the documents text for the box (line breaks as "\n"), or nothing when an
    // input is missing or the documents parameter file cannot be read (the message was shown and
    // *missing names the cause). Document n of DC/document.par for the trade term and mode is paired
    // with "?NIR?" (invoices), "?IND?" (proforma), "?ICC?" (cargo clauses) and "?CCD?" (courier
    // days) for n = 0 to 3; it is used only when it and its value are non-empty, with every
    // placeholder replaced. Documents 4 and 5 have no value and are never used.
    std::optional<QString> create(const ShipmentInputs& in, Prompt& prompt, Missing* missing = nullptr) const;

private:
    ProgramFolder folder_;
};

}  // namespace payments::dc
