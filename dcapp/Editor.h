#pragma once
// What the application editor (DCIfMain) does, without a screen. The editor keeps the value of
// every control of the window (the boxes DCIin, the lists DCIcmb, the check boxes, the options),
// the application record and its state; the window shows these and hands every keystroke, choice
// and button to the operations below, which tests drive directly.
//
// The database (applicants and their accounts) and the dialogs are reached through the two
// interfaces below, so that this part needs neither widgets nor a database.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "core/ProgramFolder.h"
#include "dcapp/DCIData.h"

namespace payments {
class Prompt;
}

namespace payments::dc {

// An applicant of table Applicant.
struct Applicant {
    QString id;
    QString name;
};

// Where the editor reads applicants and their accounts. Each read reports its own failure (the
// program shows the database's error) and then gives nothing.
class ApplicantSource {
public:
    ApplicantSource() = default;
    ApplicantSource(const ApplicantSource&) = delete;
    ApplicantSource& operator=(const ApplicantSource&) = delete;
    virtual ~ApplicantSource() = default;
    // Every applicant, in the order the table gives them.
    virtual std::optional<std::vector<Applicant>> applicants() = 0;
    // The three address lines of the applicant (a null column reads as an empty line); nothing
    // when the applicant is not there (or the read failed).
    virtual std::optional<std::array<QString, 3>> address(const QString& applicantId) = 0;
    // The applicant's account numbers, in the order the table gives them.
    virtual std::optional<QStringList> accounts(const QString& applicantId) = 0;
};

// The dialogs the editor opens (frmDate, DCIf2, DCIpp, DCIf5, DCIf4). Each is shown modally with
// the request it is given and, when confirmed, writes what the user entered back into it; false
// (or nothing) means it was cancelled and the editor changes nothing.
class EditorDialogs {
public:
    EditorDialogs() = default;
    EditorDialogs(const EditorDialogs&) = delete;
    EditorDialogs& operator=(const EditorDialogs&) = delete;
    virtual ~EditorDialogs() = default;

    // frmDate, primed with the date (invalid: today).
    virtual std::optional<QDate> pickDate(const QDate& initial) = 0;

    struct Address {
        QString caption;
        bool advisingBank = false;  // DCIf2 in advising-bank mode: the bank above the address
        QString bank;
        std::array<QString, 3> lines;
    };
    virtual bool address(Address& request) = 0;

    // DCIpp, unlocked, its first button captioned as given and not the default button.
    struct FreeText {
        QString caption;
        QString buttonCaption;
        QString text;  // line breaks as "\n"
    };
    virtual bool freeText(FreeText& request) = 0;

    // DCIf5: the trade-term and mode lists as the editor has them, the named place and the two
    // multi-line boxes (line breaks as "\n").
    struct Documents {
        QString caption;
        QStringList tradeTerms;
        int tradeTerm = -1;
        QStringList modes;
        int mode = -1;
        QString namedPlace;
        QString documents;
        QString additional;
    };
    virtual bool documents(Documents& request) = 0;

    // DCIf4: the applicant's accounts (the one equal to `account` chosen, else the first), the four
    // entries (BTT file number, contact name, telephone, fax) and the completed flag.
    struct UserData {
        QString caption;
        QStringList accounts;
        QString account;
        std::array<QString, 4> entries;
        bool completed = false;
    };
    virtual bool userData(UserData& request) = 0;
};

// The editor's controls by index, as the window names them (DCIin_6, DCIcmb_4, ...).
inline constexpr int kBoxCount = 15;    // DCIin 0 to 14
inline constexpr int kListCount = 10;   // DCIcmb 0 to 9
inline constexpr int kCheckCount = 4;   // DCIchk 0 to 3
inline constexpr int kOptionCount = 5;  // DCIopt 0 to 4

namespace Box {
enum : int {
    Loading = 0,       // place of loading on board / despatch / taking in charge
    Shipment = 1,      // latest shipment date ("not Later than")
    Destination = 2,   // for transportation to
    Expiry = 3,        // expiry date
    ExpiryPlace = 4,
    Beneficiary = 5,
    Amount = 6,
    Tolerance = 7,
    TenorDays = 8,
    TenorBasis = 9,
    Goods4 = 10,       // the last description line; up to four lines of its own
    NamedPlace = 11,
    Goods1 = 12,       // pre-filled "HS CODE"
    Goods2 = 13,
    Goods3 = 14,
};
}  // namespace Box

namespace List {
enum : int {
    ApplicantId = 0,
    ApplicantName = 1,
    Establishment = 2,
    Confirmation = 3,
    Currency = 4,
    AvailableWith = 5,
    TradeTerms = 6,
    ShipmentMode = 7,
    Charges = 8,
    Forwarding = 9,
};
}  // namespace List

// The availability options' texts as field 61 stores them, option 0 to 4.
extern const std::array<QString, kOptionCount> kAvailability;
// The design-time items of the lists 2 to 9 (the combo parameter file replaces them).
std::array<QStringList, kListCount> defaultListItems();
inline const QString kTenorBasis = QStringLiteral("FROM SHIPMENT DATE");
inline const QString kHsCode = QStringLiteral("HS CODE");
// The sentence of label DCItot 11 for a presentation period.
QString presentationSentence(const QString& period);
// The amount as the editor shows it: the leading number of the text (digits, one "." and
// decimals) rounded half away from zero to two decimals, "##############0.00" ("4321.5" ->
// "4321.50", "" -> "0.00").
QString amountText(const QString& text);
// The date of a box: "d mmm yyyy" and the other usual forms (d/m/yyyy, yyyy-mm-dd, d mmmm yyyy).
QDate boxDate(const QString& text);

// A drop-down list: its items and the selected one (-1: none).
struct EditorList {
    QStringList items;
    int current = -1;
    QString text() const { return current >= 0 && current < items.size() ? items[current] : QString(); }
};

// Where the open action loads a chosen file: into a new editor window, or into the active one
// when it is an editor nobody has touched. Another kind of active window, or none, means a new
// editor (a file is never loaded into a window the user is not looking at).
enum class OpenTarget { NewWindow, ActiveEditor };
OpenTarget openTarget(int openEditors, const DCIDocumentState* activeEditor);

class ApplicationEditor {
public:
    ApplicationEditor(ProgramFolder folder, ApplicantSource& source, EditorDialogs& dialogs, Prompt& prompt);
    ~ApplicationEditor();
    ApplicationEditor(const ApplicationEditor&) = delete;
    ApplicationEditor& operator=(const ApplicationEditor&) = delete;

    // ---- the window's state ----
    DCIDocument doc;
    QString path;  // the file the application was opened from or saved to (with HasFileName)
    std::array<QString, kBoxCount> box;
    std::array<bool, kBoxCount> marked{};  // painted light yellow
    std::array<EditorList, kListCount> list;
    std::array<bool, kCheckCount> check{};
    bool draftEnabled = true;   // DCIchk 3 "and beneficiary's draft at"
    int option = -1;            // DCIopt 0 to 4, -1: none chosen
    int tenor = -1;             // DCIop2: 0 "Sight", 1 "Usance", -1 neither
    bool sightEnabled = true;
    bool usanceEnabled = true;
    QString periodTag;          // label DCItot 11: its tag (the period) and caption
    QString periodCaption;

    const QString& caption() const { return doc.state.name; }
    // The tenor days, their basis and the "days" label show exactly while "Usance" is chosen.
    bool tenorVisible() const { return tenor == 1; }
    static bool isDateBox(int index) { return index == Box::Shipment || index == Box::Expiry; }

    // ---- opening and closing ----
    // Counts the window among the open applications and names it "Document N", fills the
    // applicant lists and the lists 2 to 9 (from DC/dcicombo.par; its design-time items when the
    // file cannot be read, which is reported), selects item 0 everywhere and pre-fills the boxes.
    void open();
    // The window has gone: it no longer counts (once, however often called).
    void closed();

    // ---- typing and choosing ----
    // A key typed into box `index` (a character code; 8 backspace, 13 Enter). Returns the key the
    // box takes: 0 for none, letters as capitals. A date box takes no key: the date picker opens
    // instead and the picked date fills the box.
    int keyPress(int index, int key);
    // The box's text changed other than by a key (a paste, a cut, Delete).
    void edited(int index, const QString& text);
    // A key pressed in a list.
    void keyInList(int index);
    // The user chose an item of a list. An applicant's identifier (list 0) brings its name and
    // address, and so does its name (list 1).
    void choose(int listIndex, int item);
    // Leaving a box: its checks (dates, amount, tolerance, goods), then the text trimmed and the
    // amount and last goods line tidied.
    void leave(int index);
    // The availability options and the tenor.
    void chooseOption(int index);
    void chooseTenor(int index);
    void setCheck(int index, bool on);

    // ---- buttons ----
    void applicantAddress();      // DCIcmx 0
    void beneficiaryAddress();    // DCIcmx 1
    void documentsRequired();     // DCIcmx 2
    void additionalConditions();  // DCIcmx 3
    void adviseThruBank();        // DCIcmx 4
    // "&Proceed" (DCIcmx 5): checks the application, asks for the user data, completes it and
    // saves it; true when the window is to close now.
    bool proceed();

    // ---- the public operations ----
    void FillDCIData();
    // The reverse: the controls from the record (after loading).
    void fillControls();
    // The checking groups in order; each failure is shown and ends the check. Fills the record
    // when every group passes.
    bool checkApplication();
    // Writes the application to its file; false (nothing saved) when that fails.
    bool SaveDoc();
    // Asks for a file name under infiles/ and saves there; false when cancelled or not saved.
    bool SaveDocAs();
    // Whether the window may close, asking about unsaved changes (Yes / No / Cancel).
    bool CloseDoc();
    // Closing by any means: asks through CloseDoc only when something was typed and not saved.
    bool mayClose();
    // Reads the application file and shows it in this window. A file that cannot be read or is
    // not an application file is refused (the message names it) and the window stays as it was.
    bool LoadDoc(const QString& fileName, const QString& fileTitle);
    // Shows an application file already read.
    void load(const DocumentFile& file, const QString& fileName);

private:
    void touch();
    void mark(int index, bool on) { marked[static_cast<size_t>(index)] = on; }
    void presentationPeriod();
    void tenorRule();
    void enableDrafts(int option);
    void setList(int index, const QString& value);
    void chooseApplicant(int item);
    bool confirmAddress(int firstField, const QString& suffix);

    ProgramFolder folder_;
    ApplicantSource& source_;
    EditorDialogs& dialogs_;
    Prompt& prompt_;
    bool counted_ = false;
};

}  // namespace payments::dc
