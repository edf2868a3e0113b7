/*
 * Keeps an application editor's on-screen state (boxes, lists, checks, availability option and
 * tenor) beside the document's fields in doc.data, and moves values between the two. Loading
 * copies fields into controls through fillControls; typing, pasting, choosing and leaving boxes go
 * through keyPress, edited, choose and leave, and every real change calls touch, which clears the
 * saved flag. Proceeding runs checkApplication, which copies the controls back through FillDCIData
 * only when every check passes; it then shows the user-data dialog, forces a Save As and asks
 * whether to close. Dialogs are reached through dialogs_ and messages through prompt_; open and
 * closed take and give back one count of open documents, guarded by counted_.
 */
#include "dcapp/Editor.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include "core/Clock.h"
#include "core/Prompt.h"
#include "dcapp/Bank.h"
#include "dcapp/DCIUtils.h"

namespace payments::dc {

namespace {

// The title given to messages that name one explicitly; the others use the prompt's own default.
const QString kMessageTitle = QStringLiteral("Message");
// Description and pattern joined by "|", in the form passed to the save dialog.
const QString kFilter = QStringLiteral("DC Application Files (*.dca)|*.dca");
// Compared without regard to case, so "X.DCA" is not given a second extension.
const QString kExtension = QStringLiteral(".dca");

// The amount in cents of the leading number of the text (digits, one "." and decimals; anything
// after it is ignored, as the keystroke filter lets only digits and "." in). Rounded half away
// from zero to cents. Nothing for an integer part too long to be an amount.
std::optional<qint64> amountCents(const QString& text) {
    // Only a leading number is read. Example "12.345": whole "12", decimals "345", which gives
    // 1200 + 34 cents, and the third decimal 5 rounds up to 1235. A text with no digits at all
    // gives 0, not nothing.
    const QString t = text.trimmed();
    qsizetype i = 0;
    QString whole;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() <= '9') whole += t[i++];
    QString decimals;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() <= '9') decimals += t[i++];
    }
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
    // Leading zeros are dropped first so that "000…12" is not refused; at most 16 digits times 100
    // stays well inside qint64.
    if (whole.size() > 16) return std::nullopt;
    qint64 cents = whole.toLongLong() * 100;
    // Padding to three digits makes "7.5" read as "500", that is 50 cents plus no rounding. Any
    // digits after the third are ignored.
    decimals = (decimals + QStringLiteral("000")).left(3);
    cents += decimals.left(2).toLongLong();
    // The carry goes into the whole total, so "0.995" gives 99 + 1 = 100 cents, shown as "1.00".
    if (decimals[2].unicode() >= '5') ++cents;
    return cents;
}

// The leading whole number of a text as Val reads it (0 when it starts otherwise).
long long leadingNumber(const QString& text) {
    // A leading sign or letter stops the scan at once, so "-5" and "x5" both read as 0.
    const QString t = text.trimmed();
    QString digits;
    for (const QChar c : t) {
        // isDigit also accepts digits of other scripts; the "<= '9'" test keeps only ASCII digits.
        if (!c.isDigit() || c.unicode() > '9') break;
        digits += c;
    }
    // At most twelve digits are kept, so the conversion cannot overflow; an empty digit string
    // converts to 0.
    return digits.left(12).toLongLong();
}

// The form in which the three check boxes are stored in the fields and read back by fillControls.
QString yesNo(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }

// Field 46 keeps real CR LF pairs; its box works with "\n".
QString toCrLf(const QString& text) {
    // Any existing CR LF and any lone CR become "\n" first, so "a\r\nb\rc" ends as "a\r\nb\r\nc"
    // and no pair is doubled.
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}
// The reverse of toCrLf; every kind of break becomes a single "\n" for the box.
QString fromCrLf(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Whitespace alone counts as empty.
bool blank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

// The position is the option index used by chooseOption and enableDrafts; FillDCIData stores the
// text and fillControls finds the option again by an exact match on it.
const std::array<QString, kOptionCount> kAvailability = {
    QStringLiteral("BY NEGOTIATION"), QStringLiteral("BY ACCEPTANCE"), QStringLiteral("BY SIGHT PAYMENT"),
    QStringLiteral("DEFERRED PAYMENT"), QStringLiteral("MIXED PAYMENT")};

// The lists as designed. open replaces every list from Establishment on with the parameter file's
// items when that file gives any.
std::array<QStringList, kListCount> defaultListItems() {
    std::array<QStringList, kListCount> items;
    items[List::Establishment] = {"COURIER", "SWIFT", "POST"};
    items[List::Confirmation] = {"NO", "YES", "MAY ADD"};
    items[List::Currency] = {"USD", "GBP", "JPY", "AUD", "SGD", "EUR", "DEM", "FRF", "INR"};
    items[List::AvailableWith] = {"ANY BANK", "ADVISING BANK"};
    items[List::TradeTerms] = {"EXW", "FOB", "FAS", "FCA", "CFR", "CPT", "CIF", "CIP"};
    items[List::ShipmentMode] = {"AIR", "SEA"};
    items[List::Charges] = {"APPLICANT", "BENEFICIARY"};
    items[List::Forwarding] = {"ONE LOT BY AIRMAIL", "TWO LOTS BY AIRMAIL", "BY COURIER"};
    return items;
}

// Example: "15" gives "…within (15) days after…"; an empty period leaves three blanks between the
// brackets.
QString presentationSentence(const QString& period) {
    // No period yet: a gap to be filled, as on the printed form.
    return QStringLiteral("Documents to be presented within (") + (period.isEmpty() ? QStringLiteral("   ") : period) +
           QStringLiteral(") days after the date of issuance of the transport ") +
           QStringLiteral("document(s) but within the validity of the credit");
}

// An unreadable amount shows as "0.00". Example: "7.5" gives 750 cents, written "7.50", with the
// cents padded to two digits.
QString amountText(const QString& text) {
    const qint64 cents = amountCents(text).value_or(0);
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

QDate boxDate(const QString& text) {
    // Month names in any case ("5 JAN 2027"): each word capitalised as the C locale writes them.
    QString t = text.simplified().toLower();
    // "5 JAN 2027" becomes "5 jan 2027" and then "5 Jan 2027", which matches the C locale's "MMM".
    // The formats are tried in order and the first valid date wins.
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i].isLetter() && (i == 0 || !t[i - 1].isLetter())) t[i] = t[i].toUpper();
    const QLocale c = QLocale::c();
    for (const char* format : {"d MMM yyyy", "d MMMM yyyy", "d-MMM-yyyy", "d/M/yyyy", "d-M-yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
        const QDate d = c.toDate(t, QLatin1String(format));
        if (d.isValid()) return d;
    }
    // An invalid date when no format matches; callers test isValid.
    return {};
}

// The active editor is reused only when one is open and nothing has ever been typed in it; any
// other case opens a new window.
OpenTarget openTarget(int openEditors, const DCIDocumentState* activeEditor) {
    if (openEditors <= 0 || !activeEditor || activeEditor->FormTypedEver) return OpenTarget::NewWindow;
    return OpenTarget::ActiveEditor;
}

// Every list starts with its designed items, and the period caption starts with its gap, until
// open reads the parameter file.
ApplicationEditor::ApplicationEditor(ProgramFolder folder, ApplicantSource& source, EditorDialogs& dialogs,
                                     Prompt& prompt)
    : folder_(std::move(folder)), source_(source), dialogs_(dialogs), prompt_(prompt) {
    const auto items = defaultListItems();
    for (int i = 0; i < kListCount; ++i) list[static_cast<size_t>(i)].items = items[static_cast<size_t>(i)];
    periodCaption = presentationSentence(QString());
}

// Releases the open-document count even if closed was never called; closed is guarded, so a second
// call does nothing.
ApplicationEditor::~ApplicationEditor() { closed(); }

// ---- opening and closing ----

void ApplicationEditor::open() {
    // A new application has no file, and nothing typed into it yet.
    doc.state.HasFileName = false;
    doc.state.FormTypedEver = false;
    // The number is taken once for each editor, so reopening in the same editor neither renames
    // the document nor counts it twice.
    if (!counted_) {
        doc.state.name = QStringLiteral("Document ") + QString::number(openDocuments().opened());
        counted_ = true;
    }

    // The applicant lists are replaced only when the source returns a result; otherwise they keep
    // what they held.
    if (const auto applicants = source_.applicants()) {
        list[List::ApplicantId].items.clear();
        list[List::ApplicantName].items.clear();
        for (const Applicant& a : *applicants) {
            list[List::ApplicantId].items << a.id;
            list[List::ApplicantName].items << a.name;
        }
    }

    // Lists 2 to 9 from the combo parameter file. A list the file gives no item keeps its
    // design-time items, and so does every list when the file cannot be read.
    QString error;
    // The read error is shown, and the lists keep their items.
    if (const auto lists = ReadComboPar(folder_, kListCount, &error)) {
        for (int i = List::Establishment; i < kListCount; ++i)
            if (!(*lists)[static_cast<size_t>(i)].isEmpty()) list[static_cast<size_t>(i)].items = (*lists)[static_cast<size_t>(i)];
    } else {
        prompt_.critical(error);
    }
    // Every list selects its first item, or -1 when the list is empty.
    for (EditorList& l : list) l.current = l.items.isEmpty() ? -1 : 0;

    // A new application counts as unsaved. mayClose still closes it without asking for as long as
    // nothing has been typed.
    doc.state.Saved = false;
    doc.state.Completed = false;
    // The first applicant is shown with its address.
    if (!list[List::ApplicantId].items.isEmpty()) chooseApplicant(0);

    // These defaults are set after the applicant is chosen and overwrite whatever the boxes held.
    box[Box::Goods1] = kHsCode;
    box[Box::TenorBasis] = kTenorBasis;
    box[Box::NamedPlace] = kHomePort;
    box[Box::Destination] = kHomePort;
}

// Gives back the count taken by open, at most once.
void ApplicationEditor::closed() {
    if (!counted_) return;
    counted_ = false;
    openDocuments().closed();
}

// ---- typing and choosing ----

void ApplicationEditor::touch() {
    // Every change goes through here: the saved flag is cleared, and typed-ever is set, which
    // mayClose and openTarget read.
    doc.state.Saved = false;
    doc.state.FormTypedEver = true;
}

// Returns the key to let into the box, or 0 to swallow it.
int ApplicationEditor::keyPress(int index, int key) {
    // These are refused before anything else, so the box is not unmarked and typed-ever is not
    // set.
    if (key == 96 || key == 124) return 0;  // the grave accent and "|" stand for line breaks and fields
    doc.state.FormTypedEver = true;
    mark(index, false);
    // Only characters within the basic plane are upper-cased.
    if (key > 0 && key < 0x10000) key = QChar(key).toUpper().unicode();

    if (isDateBox(index)) {
        // Dates come from the picker, never from the keyboard.
        const std::optional<QDate> picked = dialogs_.pickDate(boxDate(box[static_cast<size_t>(index)]));
        if (picked && picked->isValid()) {
            const QString text = formatDate(*picked);
            // Picking the date the box already shows changes nothing and marks nothing unsaved.
            if (text != box[static_cast<size_t>(index)]) {
                box[static_cast<size_t>(index)] = text;
                touch();
            }
        }
        return 0;
    }

    int mode = 0;
    // Mode 2 is used for the amount and mode 1 for tolerance and tenor days; KeyFilter may return
    // 0 to refuse the key.
    if (index == Box::Amount) mode = 2;
    else if (index == Box::Tolerance || index == Box::TenorDays) mode = 1;
    else if (index == Box::Goods4 && key == 13 && CountChar(box[Box::Goods4], '\n') >= 3) {
        prompt_.message(QStringLiteral("Only 4 Lines Allowed to Describe Goods"), Icon::Exclamation);
        return 0;
    }
    if (mode != 0) key = KeyFilter(key, mode, prompt_);
    // Only a key that is let through marks the application unsaved.
    if (key != 0) doc.state.Saved = false;
    return key;
}

void ApplicationEditor::edited(int index, const QString& text) {
    QString& b = box[static_cast<size_t>(index)];
    // Setting the text the box already holds does nothing, so refreshing a box programmatically
    // does not mark the application unsaved.
    if (b == text) return;
    b = text;
    // A paste is not caught by keyPress. Example: "a\nb\nc\nd\ne" keeps sections 0 to 3,
    // "a\nb\nc\nd".
    if (index == Box::Goods4 && CountChar(b, '\n') > 3) {
        // A paste of more lines: the first four stay.
        b = b.section(QLatin1Char('\n'), 0, 3);
        prompt_.message(QStringLiteral("Only 4 Lines Allowed to Describe Goods"), Icon::Exclamation);
    }
    mark(index, false);
    touch();
}

// Any key in a list counts as a change, whether or not the selection moves.
void ApplicationEditor::keyInList(int /*index*/) { touch(); }

void ApplicationEditor::chooseApplicant(int item) {
    // The identifier and name lists are parallel: the same position is the same applicant.
    list[List::ApplicantId].current = item;
    // A name list shorter than the identifier list leaves the name's selection where it was.
    if (item < list[List::ApplicantName].items.size()) list[List::ApplicantName].current = item;
    const QString id = list[List::ApplicantId].text();
    // The three address fields are overwritten only when the source knows the identifier. The
    // caller decides whether this counts as a change: open does not touch, choose does.
    if (const auto lines = source_.address(id))
        for (int i = 0; i < 3; ++i) doc.data[Field::ApplicantAddress1 + i] = (*lines)[static_cast<size_t>(i)];
}

void ApplicationEditor::choose(int listIndex, int item) {
    EditorList& l = list[static_cast<size_t>(listIndex)];
    // An index out of range, or the item already chosen, is ignored and marks nothing unsaved.
    if (item < 0 || item >= l.items.size() || item == l.current) return;
    l.current = item;
    // Either applicant list selects by position in the identifier list, which moves the other list
    // with it.
    if (listIndex == List::ApplicantId || listIndex == List::ApplicantName) {
        if (item < list[List::ApplicantId].items.size()) chooseApplicant(item);
    }
    touch();
}

void ApplicationEditor::leave(int index) {
    QString& b = box[static_cast<size_t>(index)];
    const QString before = b;
    // The checks as the box is left.
    switch (index) {
        case Box::Shipment:
        case Box::Expiry:
            // A readable date is rewritten in the application's own format; then the period is
            // worked out again.
            if (const QDate d = boxDate(b); d.isValid()) b = formatDate(d);
            presentationPeriod();
            break;
        case Box::Amount:
            // A zero or unreadable amount becomes "0.00" before the tidying below.
            if (amountCents(b).value_or(0) == 0) b = QStringLiteral("0.00");
            break;
        case Box::Tolerance:
            // A tolerance above 100 is marked and reported, but its text is kept.
            if (leadingNumber(b) > 100) {
                mark(index, true);
                prompt_.message(QStringLiteral("Tolerance Percentage must be between 0 and 100"), Icon::Critical);
            }
            break;
        case Box::Goods4:
            // Doubled spaces are collapsed before the HS CODE search; the check only warns.
            b = ReplaceAll(b, QStringLiteral("  "), QStringLiteral(" "));
            if (!b.contains(QLatin1String("HS CODE")) && !b.contains(QLatin1String("HSCODE")))
                prompt_.message(QStringLiteral("You have not Entered the HS CODE"), Icon::Exclamation);
            break;
        default:
            break;
    }
    // Then the text is tidied.
    b = b.trimmed();
    if (index == Box::Amount) {
        // The 12-character limit applies to the trimmed text before formatting. A longer text,
        // such as "1234567890123", is cleared after the message.
        if (b.size() <= 12) {
            b = amountText(b);
        } else {
            prompt_.message(QStringLiteral("Exceed permitted characters in SWIFT message"), Icon::Critical);
            b.clear();
        }
    } else if (index == Box::Goods4) {
        // Reserved characters may arrive by paste through edited; they are removed here.
        b.remove(QLatin1Char('`'));
        b.remove(QLatin1Char('|'));
        b = ReplaceAll(b, QStringLiteral("  "), QStringLiteral(" "));
    }
    // Emptying a box (a refused amount) changes the application; reformatting does not.
    if (b.isEmpty() && !before.trimmed().isEmpty()) touch();
}

// Example: shipment 1 Mar and expiry 16 Mar give 15 days, so periodTag is "15" and the caption
// reads "(15)".
void ApplicationEditor::presentationPeriod() {
    const QDate shipment = boxDate(box[Box::Shipment]);
    const QDate expiry = boxDate(box[Box::Expiry]);
    if (shipment.isValid() && expiry.isValid()) {
        const qint64 days = shipment.daysTo(expiry);
        // Zero or negative days mark both dates and keep the previous periodTag and caption; the
        // answer to the message is not read.
        if (days < 1) {
            prompt_.message(QStringLiteral("Expiry Date must be Later then Opening Date"), Icon::Exclamation,
                            kMessageTitle, Buttons::OkCancel);
            mark(Box::Shipment, true);
            mark(Box::Expiry, true);
            return;
        }
        // More than 21 days is only a warning, and the period is still taken.
        if (days > 21)
            prompt_.message(QStringLiteral("Negotiation Period Exceeds 21 Days"), Icon::Exclamation, kMessageTitle,
                            Buttons::OkCancel);
        mark(Box::Shipment, false);
        mark(Box::Expiry, false);
        periodTag = QString::number(days);
        periodCaption = presentationSentence(periodTag);
    } else if (shipment.isValid()) {
        // Only the shipment date: the credit expires the day after, a period of one day.
        box[Box::Expiry] = formatDate(shipment.addDays(1));
        touch();
        presentationPeriod();
    }
}

// Sets which draft controls are enabled for an availability option. Negotiation and acceptance
// differ only in sight; an index outside 0 to 4 leaves all three flags as they were.
void ApplicationEditor::enableDrafts(int index) {
    switch (index) {
        case 0:  // Negotiation
        case 1:  // Acceptance
            draftEnabled = true;
            sightEnabled = index == 0;
            usanceEnabled = true;
            break;
        case 2:  // Sight Payment
            draftEnabled = false;
            sightEnabled = true;
            usanceEnabled = false;
            break;
        case 3:  // Deferred Payment
            draftEnabled = false;
            sightEnabled = false;
            usanceEnabled = true;
            break;
        case 4:  // Mixed Payment
            draftEnabled = false;
            sightEnabled = false;
            usanceEnabled = false;
            break;
        default:
            break;
    }
}

void ApplicationEditor::chooseOption(int index) {
    if (index < 0 || index >= kOptionCount) return;
    // Worked out before the assignment, so choosing the current option again runs the resets below
    // without marking the application unsaved.
    const bool changed = option != index;
    option = index;
    enableDrafts(index);
    switch (index) {
        // Negotiation sets check 3 and clears the tenor choice to -1, neither tenor.
        case 0:
            check[3] = true;
            tenor = -1;
            break;
        case 1:
            check[3] = true;
            // Acceptance keeps tenor 0 or -1 but clears tenor 1.
            if (tenor == 1) tenor = -1;
            break;
        case 2:
            // Sight payment forces tenor 0, so tenorRule clears the tenor days.
            tenor = 0;
            break;
        case 4:
            prompt_.message(QStringLiteral("Please Use Additional Conditions for Details"), Icon::Information);
            break;
        default:
            break;
    }
    // Runs after every option choice, whether or not the tenor moved.
    tenorRule();
    if (changed) touch();
}

// A changed choice counts as an edit; tenorRule runs either way.
void ApplicationEditor::chooseTenor(int index) {
    const bool changed = tenor != index;
    tenor = index;
    tenorRule();
    if (changed) touch();
}

// Tenor 0 is the only tenor without days: its days are cleared and the basis goes back to the
// default. checkApplication asks for both only under tenor 1.
void ApplicationEditor::tenorRule() {
    if (tenor == 0) {
        box[Box::TenorDays].clear();
        box[Box::TenorBasis] = kTenorBasis;
    }
}

// A check set to the state it already has is not a change.
void ApplicationEditor::setCheck(int index, bool on) {
    bool& c = check[static_cast<size_t>(index)];
    if (c == on) return;
    c = on;
    touch();
}

// ---- buttons ----

bool ApplicationEditor::confirmAddress(int firstField, const QString& suffix) {
    // Fills the dialog from three consecutive fields starting at firstField; the lines are trimmed
    // before they are shown.
    EditorDialogs::Address request;
    request.caption = caption() + suffix;
    for (int i = 0; i < 3; ++i) request.lines[static_cast<size_t>(i)] = doc.data[firstField + i].trimmed();
    // A cancelled dialog returns false and leaves the fields untouched.
    if (!dialogs_.address(request)) return false;
    for (int i = 0; i < 3; ++i) {
        QString& field = doc.data[firstField + i];
        // Only lines that differ are written, and only they mark the application changed.
        if (field != request.lines[static_cast<size_t>(i)]) {
            field = request.lines[static_cast<size_t>(i)];
            touch();
        }
    }
    return true;
}

// The return value is not used; cancelling simply leaves the address as it was.
void ApplicationEditor::applicantAddress() {
    confirmAddress(Field::ApplicantAddress1, QStringLiteral(" - Enter Applicant Address"));
}

void ApplicationEditor::beneficiaryAddress() {
    // The notice is shown on each use, before the dialog opens.
    prompt_.info(QStringLiteral("Please Use Additional Conditions if the Text runs beyond 35 Characters!"));
    confirmAddress(Field::BeneficiaryAddress1, QStringLiteral(" - Enter Beneficiary Address"));
}

void ApplicationEditor::adviseThruBank() {
    EditorDialogs::Address request;
    request.caption = caption() + QStringLiteral(" - Details of Advise thru Bank");
    request.advisingBank = true;
    // The dialog is primed only when a bank name is stored; stored address lines with no name are
    // not shown.
    if (!doc.data[Field::AdvisingBank].isEmpty()) {
        request.bank = doc.data[Field::AdvisingBank];
        for (int i = 0; i < 3; ++i) request.lines[static_cast<size_t>(i)] = doc.data[Field::AdvisingAddress1 + i];
    }
    if (!dialogs_.address(request)) return;
    // A copy to compare against, so that a dialog closed with the same values is not a change.
    const DCIData before = doc.data;
    const QString bank = request.bank.trimmed();
    // A blank name keeps the stored one; a new name is written to both bank fields, which keeps
    // them equal.
    if (!bank.isEmpty()) {
        doc.data[Field::AdvisingBank] = bank;
        doc.data[Field::AdvisingBankCopy] = bank;
    }
    // The address lines are always taken from the dialog, blanks included.
    for (int i = 0; i < 3; ++i) doc.data[Field::AdvisingAddress1 + i] = request.lines[static_cast<size_t>(i)];
    if (!(doc.data == before)) touch();
}

// The field keeps line breaks as grave accents and the dialog shows real breaks; text that is
// unchanged after converting back is no change.
void ApplicationEditor::additionalConditions() {
    EditorDialogs::FreeText request;
    request.caption = caption() + QStringLiteral(" - Enter Additional Documents");
    request.buttonCaption = QStringLiteral("&Update");
    request.text = accentsToLineBreaks(doc.data[Field::AdditionalConditions]);
    if (!dialogs_.freeText(request)) return;
    const QString text = lineBreaksToAccents(request.text);
    if (text == doc.data[Field::AdditionalConditions]) return;
    doc.data[Field::AdditionalConditions] = text;
    touch();
}

void ApplicationEditor::documentsRequired() {
    EditorDialogs::Documents request;
    request.caption = caption() + QStringLiteral(" - Enter Documents Required");
    // The stored field is trimmed in place; this alone does not count as a change.
    const QString stored = doc.data[Field::DocumentsRequired].trimmed();
    doc.data[Field::DocumentsRequired] = stored;
    // Both parts keep their line breaks as grave accents; a field without "~" is a documents list
    // alone, and its accents are line breaks too (a box does not take the accent itself).
    if (stored.contains(QLatin1Char('~'))) {
        // Token 0 is the documents list and token 1 the additional documents, split at the "~".
        request.documents = accentsToLineBreaks(Token(stored, QStringLiteral("~"), 0));
        request.additional = accentsToLineBreaks(Token(stored, QStringLiteral("~"), 1));
    } else {
        request.documents = accentsToLineBreaks(stored);
    }
    // The dialog gets copies of both lists and the current positions; its choices come back as
    // indices.
    request.tradeTerms = list[List::TradeTerms].items;
    request.tradeTerm = list[List::TradeTerms].current;
    request.modes = list[List::ShipmentMode].items;
    request.mode = list[List::ShipmentMode].current;
    request.namedPlace = box[Box::NamedPlace];
    if (!dialogs_.documents(request)) return;

    // Both parts are trimmed and joined. Example: documents "A" with no additional documents gives
    // "A~".
    const QString documents = lineBreaksToAccents(request.documents.trimmed());
    const QString additional = lineBreaksToAccents(request.additional.trimmed());
    // Nothing in either part is no documents at all (not a lone "~").
    const QString field = documents.isEmpty() && additional.isEmpty()
                              ? QString()
                              : documents + QLatin1Char('~') + additional;
    bool changed = field != doc.data[Field::DocumentsRequired];
    doc.data[Field::DocumentsRequired] = field;
    // Takes a position only when it is in range and differs from the current one, and records that
    // as a change.
    auto take = [&](int index, int item) {
        EditorList& l = list[static_cast<size_t>(index)];
        if (item >= 0 && item < l.items.size() && item != l.current) {
            l.current = item;
            changed = true;
        }
    };
    take(List::TradeTerms, request.tradeTerm);
    take(List::ShipmentMode, request.mode);
    if (request.namedPlace != box[Box::NamedPlace]) {
        box[Box::NamedPlace] = request.namedPlace;
        changed = true;
    }
    // A single touch covers the field, either list and the named place.
    if (changed) touch();
}

bool ApplicationEditor::proceed() {
    // No dialog is shown until the application passes every check; a pass has also filled the
    // fields.
    if (!checkApplication()) return false;

    QStringList accounts;
    // At most the first ten accounts are offered, and blank ones are dropped below. No result from
    // the source leaves the list empty.
    if (const auto read = source_.accounts(doc.data[Field::ApplicantId])) accounts = read->mid(0, 10);

    EditorDialogs::UserData request;
    request.caption = caption() + QStringLiteral(" - DCI User Data");
    for (const QString& a : accounts)
        if (!blank(a)) request.accounts << a;
    request.account = doc.data[Field::DebitAccount];
    for (int i = 0; i < 4; ++i) request.entries[static_cast<size_t>(i)] = doc.data[Field::BttFileNumber + i];
    request.completed = doc.state.Completed;
    if (!dialogs_.userData(request)) return false;
    // The completed flag is copied back from the dialog even when nothing further is saved.
    doc.state.Completed = request.completed;
    if (!request.completed) return false;

    doc.data[Field::DebitAccount] = request.account;
    for (int i = 0; i < 4; ++i) doc.data[Field::BttFileNumber + i] = request.entries[static_cast<size_t>(i)];
    // The completion time comes from the application's clock and is written in the C locale.
    doc.data[Field::CompletionTime] = QLocale::c().toString(clock().now(), QStringLiteral("d MMM yyyy HH:mm:ss"));
    // Marked unsaved so that closing asks, should the save below not happen.
    touch();  // completed but not yet saved: closing asks

    // A new file is always asked for, even when the application already has one. Success needs
    // both the call to succeed and the saved flag to be set afterwards.
    if (!SaveDocAs() || !doc.state.Saved) return false;
    // True only when the user answers Yes to closing.
    return prompt_.message(QStringLiteral("DC Application Completed! Close ") + caption() + QLatin1Char('?'),
                           Icon::Question, kMessageTitle, Buttons::YesNo) == Answer::Yes;
}

// ---- the public operations ----

void ApplicationEditor::FillDCIData() {
    // Copies the controls into the document's fields; fields this does not set keep their values.
    DCIData& d = doc.data;
    auto boxText = [&](int index) { return box[static_cast<size_t>(index)].trimmed(); };
    // A readable date is stored in the application's format; any other text is stored trimmed, as
    // typed.
    auto dateText = [&](int index) {
        const QDate date = boxDate(box[static_cast<size_t>(index)]);
        return date.isValid() ? formatDate(date) : boxText(index);
    };
    d[Field::ApplicantId] = list[List::ApplicantId].text();
    d[Field::ApplicantName] = list[List::ApplicantName].text();
    d[Field::Currency] = list[List::Currency].text();
    // An amount the box was not left after typing is written as it would show.
    const QString amount = boxText(Box::Amount);
    // Formatted as leave would format it, but only when the text is non-empty, 12 characters or
    // fewer, and readable; otherwise it is stored as it stands.
    d[Field::Amount] = !amount.isEmpty() && amount.size() <= 12 && amountCents(amount) ? amountText(amount) : amount;
    d[Field::Tolerance] = boxText(Box::Tolerance);
    // Always the day of filling, not a stored date.
    d[Field::ApplicationDate] = formatDate(clock().today());
    d[Field::ExpiryDate] = dateText(Box::Expiry);
    d[Field::LatestShipment] = dateText(Box::Shipment);
    d[Field::PresentationDays] = periodTag.trimmed();
    d[Field::BeneficiaryName] = boxText(Box::Beneficiary);
    d[Field::Transferable] = yesNo(check[0]);
    d[Field::PartialShipment] = yesNo(check[1]);
    d[Field::Transshipment] = yesNo(check[2]);
    d[Field::ShipmentMode] = list[List::ShipmentMode].text();
    d[Field::ShipmentTerms] = list[List::TradeTerms].text();
    d[Field::NamedPlace] = boxText(Box::NamedPlace);
    const QString confirmation = list[List::Confirmation].text();
    // Any other text in the list leaves the stored confirmation as it was.
    if (confirmation == QLatin1String("YES")) d[Field::Confirmation] = QStringLiteral("Y");
    else if (confirmation == QLatin1String("NO")) d[Field::Confirmation] = QStringLiteral("N");
    else if (confirmation == QLatin1String("MAY ADD")) d[Field::Confirmation] = QStringLiteral("M");
    d[Field::Goods1] = boxText(Box::Goods1);
    d[Field::Goods2] = boxText(Box::Goods2);
    d[Field::Goods3] = boxText(Box::Goods3);
    d[Field::Goods4] = toCrLf(boxText(Box::Goods4));
    d[Field::TenorDays] = boxText(Box::TenorDays);
    d[Field::TenorBasis] = boxText(Box::TenorBasis);
    // An item with no instruction leaves the stored one untouched.
    if (const auto instruction = forwardingInstruction(list[List::Forwarding].text()))
        d[Field::ForwardingInstruction] = *instruction;
    d[Field::EstablishmentMode] = list[List::Establishment].text();
    d[Field::PlaceOfExpiry] = boxText(Box::ExpiryPlace);
    d[Field::AvailableWith] = list[List::AvailableWith].text();
    // With no option chosen (-1), the stored availability stays.
    if (option >= 0) d[Field::Availability] = kAvailability[static_cast<size_t>(option)];
    d[Field::PlaceOfLoading] = boxText(Box::Loading);
    d[Field::Destination] = boxText(Box::Destination);
    const QString charges = list[List::Charges].text();
    if (charges == QLatin1String("APPLICANT")) d[Field::ChargesFor] = QStringLiteral("A");
    else if (charges == QLatin1String("BENEFICIARY")) d[Field::ChargesFor] = QStringLiteral("B");
}

// Selects the first item whose trimmed text equals the trimmed value.
void ApplicationEditor::setList(int index, const QString& value) {
    EditorList& l = list[static_cast<size_t>(index)];
    const QString wanted = value.trimmed();
    for (int i = 0; i < l.items.size(); ++i) {
        if (l.items[i].trimmed() == wanted) {
            l.current = i;
            return;
        }
    }
    // A value the list does not offer (a currency or mode this installation's parameter file has
    // dropped since) is added, so that the application shows and saves what its file says.
    if (wanted.isEmpty()) return;
    l.items << wanted;
    l.current = static_cast<int>(l.items.size()) - 1;
}

// Copies the document's fields into the controls. Nothing here calls touch, so a loaded document
// stays saved.
void ApplicationEditor::fillControls() {
    const DCIData& d = doc.data;
    // The applicant lists stay parallel: an applicant this database does not know is added to both.
    {
        EditorList& ids = list[List::ApplicantId];
        EditorList& names = list[List::ApplicantName];
        const QString id = d[Field::ApplicantId].trimmed();
        // The item is found by exact text against the trimmed identifier.
        const qsizetype at = ids.items.indexOf(id);
        if (at >= 0) {
            ids.current = static_cast<int>(at);
            names.current = at < names.items.size() ? static_cast<int>(at) : names.current;
        } else if (!id.isEmpty()) {
            while (names.items.size() < ids.items.size()) names.items << QString();
            ids.items << id;
            names.items << d[Field::ApplicantName].trimmed();
            ids.current = static_cast<int>(ids.items.size()) - 1;
            names.current = ids.current;
        }
    }
    setList(List::Currency, d[Field::Currency]);
    setList(List::ShipmentMode, d[Field::ShipmentMode]);
    setList(List::TradeTerms, d[Field::ShipmentTerms]);
    setList(List::Establishment, d[Field::EstablishmentMode]);
    setList(List::AvailableWith, d[Field::AvailableWith]);

    box[Box::Amount] = d[Field::Amount];
    box[Box::Tolerance] = d[Field::Tolerance];
    box[Box::Expiry] = d[Field::ExpiryDate];
    box[Box::Shipment] = d[Field::LatestShipment];
    box[Box::Beneficiary] = d[Field::BeneficiaryName];
    box[Box::NamedPlace] = d[Field::NamedPlace];
    box[Box::Goods4] = fromCrLf(d[Field::Goods4]);
    box[Box::Goods1] = d[Field::Goods1];
    box[Box::Goods2] = d[Field::Goods2];
    box[Box::Goods3] = d[Field::Goods3];
    box[Box::TenorDays] = d[Field::TenorDays];
    box[Box::TenorBasis] = d[Field::TenorBasis];
    box[Box::ExpiryPlace] = d[Field::PlaceOfExpiry];
    box[Box::Loading] = d[Field::PlaceOfLoading];
    box[Box::Destination] = d[Field::Destination];
    // Every yellow mark from earlier checks is cleared.
    marked.fill(false);

    periodTag = d[Field::PresentationDays];
    periodCaption = presentationSentence(periodTag);

    const int checkFields[3] = {Field::Transferable, Field::PartialShipment, Field::Transshipment};
    for (size_t i = 0; i < 3; ++i) {
        // A value other than "Y" or "N" leaves that check as it was.
        if (d[checkFields[i]] == QLatin1String("Y")) check[i] = true;
        else if (d[checkFields[i]] == QLatin1String("N")) check[i] = false;
    }
    const QString confirmation = d[Field::Confirmation];
    if (confirmation == QLatin1String("N")) list[List::Confirmation].current = 0;
    else if (confirmation == QLatin1String("Y")) list[List::Confirmation].current = 1;
    else if (confirmation == QLatin1String("M")) list[List::Confirmation].current = 2;
    // Keeps a stored "M" or "Y" from pointing past a list that has fewer items.
    if (list[List::Confirmation].current >= list[List::Confirmation].items.size())
        list[List::Confirmation].current = list[List::Confirmation].items.isEmpty() ? -1 : 0;

    // The availability option with its draft controls as they were when it was chosen; the tenor
    // as the file says (the option's own clearing would lose it).
    option = -1;
    // The option is found by exact text; no match leaves -1.
    for (int i = 0; i < kOptionCount; ++i)
        if (kAvailability[static_cast<size_t>(i)] == d[Field::Availability]) option = i;
    // Without an option, every draft control is enabled.
    draftEnabled = sightEnabled = usanceEnabled = true;
    if (option >= 0) {
        enableDrafts(option);
        // Negotiation or acceptance set check 3 as chooseOption would, but the tenor is left
        // alone.
        if (option <= 1) check[3] = true;
    }
    // Tenor 1 whenever days are stored, tenor 0 otherwise.
    tenor = d[Field::TenorDays].isEmpty() ? 0 : 1;

    const QString charges = d[Field::ChargesFor];
    // The items are looked up by text, since the list may come from the parameter file in any
    // order; an item missing from the list leaves the selection unchanged.
    const qsizetype applicantItem = list[List::Charges].items.indexOf(QStringLiteral("APPLICANT"));
    const qsizetype beneficiaryItem = list[List::Charges].items.indexOf(QStringLiteral("BENEFICIARY"));
    if (charges == QLatin1String("A") && applicantItem >= 0) list[List::Charges].current = static_cast<int>(applicantItem);
    if (charges == QLatin1String("B") && beneficiaryItem >= 0)
        list[List::Charges].current = static_cast<int>(beneficiaryItem);
    EditorList& forwarding = list[List::Forwarding];
    // The first item whose instruction matches the stored one is selected; no match leaves the
    // selection as it was.
    for (int i = 0; i < forwarding.items.size(); ++i) {
        const auto instruction = forwardingInstruction(forwarding.items[i].trimmed());
        if (instruction && *instruction == d[Field::ForwardingInstruction]) {
            forwarding.current = i;
            break;
        }
    }
}

// The checks run in stages, and the first stage that fails stops the rest with its message. Within
// stage 1, every failing box is marked before the message.
bool ApplicationEditor::checkApplication() {
    // 1. The mandatory boxes.
    bool failed = false;
    auto require = [&](int index, bool ok) {
        if (ok) return;
        mark(index, true);
        failed = true;
    };
    // Zero or unreadable text fails the check, the same as leave's "0.00".
    require(Box::Amount, amountCents(box[Box::Amount]).value_or(0) != 0);
    if (tenor == 1) {
        // Tenor days and basis are required only under tenor 1.
        require(Box::TenorDays, !box[Box::TenorDays].isEmpty());
        require(Box::TenorBasis, !box[Box::TenorBasis].isEmpty());
    }
    require(Box::Goods1, !box[Box::Goods1].isEmpty());
    if (failed) {
        prompt_.message(QStringLiteral("Fields Indicated in Yellow are Mandatory"), Icon::Critical);
        return false;
    }
    // A tolerance above 100 % is no tolerance a credit can carry.
    if (leadingNumber(box[Box::Tolerance]) > 100) {
        mark(Box::Tolerance, true);
        prompt_.message(QStringLiteral("Tolerance Percentage must be between 0 and 100"), Icon::Critical);
        return false;
    }
    // 2. The documents required (a field of a lone "~" names none).
    if (blank(QString(doc.data[Field::DocumentsRequired]).remove(QLatin1Char('~')).remove(QLatin1Char('`')))) {
        prompt_.message(QStringLiteral("Documents are Mandatory"), Icon::Critical);
        return false;
    }
    // 3. How the credit is available.
    if (option < 0) {
        prompt_.message(QStringLiteral("Credit Availability Option is Mandatory"), Icon::Critical, kMessageTitle);
        return false;
    }
    // 4 and 5. The addresses.
    auto anyLine = [&](int first) {
        return !blank(doc.data[first]) || !blank(doc.data[first + 1]) || !blank(doc.data[first + 2]);
    };
    if (!anyLine(Field::ApplicantAddress1)) {
        prompt_.message(QStringLiteral("Applicant Address is Mandatory"), Icon::Critical);
        return false;
    }
    if (!anyLine(Field::BeneficiaryAddress1)) {
        prompt_.message(QStringLiteral("Beneficiary Address is Mandatory"), Icon::Critical);
        return false;
    }
    // The fields are filled only when every check passes.
    FillDCIData();
    return true;
}

bool ApplicationEditor::SaveDoc() {
    // With no file yet, saving becomes Save As.
    if (!doc.state.HasFileName || path.isEmpty()) return SaveDocAs();
    FillDCIData();
    return saveDocument(doc, path, prompt_);
}

bool ApplicationEditor::SaveDocAs() {
    QString name = caption();
    // The proposed name is the caption with the extension added, placed in the program folder's
    // "infiles".
    if (!name.endsWith(kExtension, Qt::CaseInsensitive)) name += kExtension;
    const QString infiles = folder_.file(QStringLiteral("infiles"));
    QString chosen = prompt_.saveFile(QStringLiteral("Save As"), QDir(infiles).filePath(name), kFilter);
    if (chosen.isEmpty()) return false;
    // The dialog's own replace check was for the name as typed; the extension makes a different
    // file, so that file is asked about here.
    if (!chosen.endsWith(kExtension, Qt::CaseInsensitive)) {
        // The dialog confirmed the name as typed; the file that is written is another.
        chosen += kExtension;
        if (QFileInfo::exists(chosen) &&
            prompt_.message(QDir::toNativeSeparators(chosen) + QStringLiteral(" already exists. Do you want to replace it?"),
                            Icon::Exclamation, kMessageTitle, Buttons::YesNo) != Answer::Yes)
            return false;
    }
    // Kept so that a failed write leaves the editor named after, and pointing at, its previous
    // file.
    const QString oldName = doc.state.name;
    const QString oldPath = path;
    doc.state.name = QFileInfo(chosen).fileName();
    path = chosen;
    FillDCIData();
    if (saveDocument(doc, path, prompt_)) return true;
    doc.state.name = oldName;
    path = oldPath;
    return false;
}

// True means the editor may close; false sets CancelClose.
bool ApplicationEditor::CloseDoc() {
    if (doc.state.Saved) return true;
    const Answer answer =
        prompt_.message(QStringLiteral("Do you want to Save the changes you made to ") + caption() + QLatin1Char('?'),
                        Icon::Question, kMessageTitle, Buttons::YesNoCancel);
    if (answer == Answer::No) return true;
    if (answer == Answer::Yes) {
        // Success is judged below by the saved flag, not by the return value.
        if (doc.state.HasFileName) SaveDoc();
        else SaveDocAs();
        if (doc.state.Saved) return true;
    }
    // Reached on Cancel, or on Yes when the save did not leave the document saved.
    doc.state.CancelClose = true;
    return false;
}

bool ApplicationEditor::mayClose() {
    // Cleared on every call, so an earlier refusal does not linger.
    doc.state.CancelClose = false;
    // Only an unsaved application that has had something typed asks; an untouched new one closes
    // silently.
    if (!doc.state.Saved && doc.state.FormTypedEver) return CloseDoc();
    return true;
}

bool ApplicationEditor::LoadDoc(const QString& fileName, const QString& fileTitle) {
    QString error;
    // The file is read over an empty set of fields; a read error is shown, and the editor is left
    // unchanged.
    const std::optional<DocumentFile> file = readDocumentFile(fileName, DCIData(), &error);
    if (!file) {
        prompt_.critical(error);
        return false;
    }
    DocumentFile f = *file;
    // A file with no stored name takes the given title; load falls back to the file name if that
    // is empty too.
    if (f.name.isEmpty()) f.name = fileTitle;
    load(f, fileName);
    return true;
}

void ApplicationEditor::load(const DocumentFile& file, const QString& fileName) {
    // The fields are replaced wholesale, then shown through fillControls; the document counts as
    // saved and as having a file.
    doc.data = file.data;
    doc.state.name = file.name.isEmpty() ? QFileInfo(fileName).fileName() : file.name;
    doc.state.Completed = file.completed;
    doc.state.Saved = true;
    doc.state.HasFileName = true;
    path = fileName;
    fillControls();
}

}  // namespace payments::dc
