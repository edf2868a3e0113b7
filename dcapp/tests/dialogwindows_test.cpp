// The five dialogs driven by object name on the offscreen platform.
#include "dcapp/DialogWindows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <set>

#include "core/Clock.h"
#include "dcapp/BoxWidgets.h"
#include "dcapp/tests/ParFolder.h"
#include "tests/ScriptedPrompt.h"

using namespace payments;
using namespace payments::dc;
using payments::dc::testing::ParFolder;
using payments::testing::ScriptedPrompt;

namespace {

// Uses EXPECT rather than ASSERT because a gtest ASSERT needs a void function. A missing child is
// recorded as a failure and comes back as nullptr.
template <typename T>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Clicks through the button's own click(), so the dialog's connected slots run at once.
void click(QWidget* w, const char* name) { child<QPushButton>(w, name)->click(); }

// Typing into a box as the keyboard does: one key press and release per character.
void typeKey(QWidget* box, int key, const QString& text) {
    // Press and release both carry the text, so the box's key handling sees the character.
    // sendEvent delivers synchronously, so the box has already changed when the next line runs.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(box, &release);
}
void type(QWidget* box, const QString& text) {
    for (const QChar c : text) {
        // For ASCII the key code is the upper-case code point, which matches Qt's Key values for
        // letters and digits (Qt::Key_A is 'A'). Other characters, such as "é", go as Key_unknown
        // with the text carrying them.
        const QChar upper = c.toUpper();
        const int key = upper.unicode() < 128 ? upper.unicode() : static_cast<int>(Qt::Key_unknown);
        typeKey(box, key, QString(c));
    }
}
// Return is sent with "\r" as its text, as a keyboard would send it.
void pressEnter(QWidget* box) { typeKey(box, Qt::Key_Return, QStringLiteral("\r")); }

// Every input has a caption label as its buddy (or, for the further lines of an address, an
// accessible name), and no two mnemonics of the dialog are the same letter.
void checkCaptionsAndMnemonics(QWidget* dialog) {
    // buddies holds every widget that any label names, visible or not. letters is a multiset so
    // that a repeated mnemonic can be counted.
    std::set<QWidget*> buddies;
    std::multiset<QChar> letters;
    auto mnemonic = [&](const QString& text) {
        // The mnemonic is the character after the first '&', lower-cased so that "&A" and "&a"
        // count as the same letter.
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        if (at >= 0 && at + 1 < text.size()) letters.insert(text.at(at + 1).toLower());
    };
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->buddy()) buddies.insert(label->buddy());
        // Only visible labels add mnemonics, so captions hidden in one mode do not collide with
        // the captions of the other.
        if (label->buddy() && label->isVisibleTo(dialog)) mnemonic(label->text());
    }
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->isVisibleTo(dialog)) mnemonic(b->text());
    QList<QWidget*> inputs;
    // A line edit whose parent is a combo box is the combo's own editor. It is left out here and
    // the combo is checked instead.
    for (QWidget* w : dialog->findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(w->parentWidget())) inputs << w;
    for (QWidget* w : dialog->findChildren<QComboBox*>()) inputs << w;
    for (QWidget* w : dialog->findChildren<QPlainTextEdit*>()) inputs << w;
    for (QWidget* input : inputs) {
        // Hidden inputs are skipped, so one dialog can be checked again after a mode switch shows
        // other inputs.
        if (!input->isVisibleTo(dialog)) continue;
        EXPECT_TRUE(buddies.count(input) || !input->accessibleName().isEmpty())
            << dialog->objectName().toStdString() << ": " << input->objectName().toStdString();
    }
    // Each letter must occur once. "&Update" and "&Undo" would both give 'u', and the count of 2
    // would fail twice.
    for (const QChar c : letters)
        EXPECT_EQ(letters.count(c), 1u) << dialog->objectName().toStdString() << " mnemonic "
                                        << QString(c).toStdString();
}

// Every dialog sees 13 Dec 2026 as today. TearDown clears the clock because clock_ is destroyed
// with the fixture.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { setClock(&clock_); }
    void TearDown() override { setClock(nullptr); }
    FixedClock clock_{QDateTime(QDate(2026, 12, 13), QTime(9, 30))};
    ScriptedPrompt prompt_;
};

TEST_F(DialogTest, DatePickerShowsTodayRefusesThirtyFirstFebruaryAndPicks) {
    frmDate picker(&prompt_);
    checkCaptionsAndMnemonics(&picker);
    picker.show();
    // The expectations show _0, _1 and _2 are day, month and year, each starting on today.
    auto* day = child<QComboBox>(&picker, "cmbDate_0");
    auto* month = child<QComboBox>(&picker, "cmbDate_1");
    auto* year = child<QComboBox>(&picker, "cmbDate_2");
    EXPECT_EQ(day->currentText(), QStringLiteral("13"));
    EXPECT_EQ(month->currentText(), QStringLiteral("Dec"));
    EXPECT_EQ(year->currentText(), QStringLiteral("2026"));
    EXPECT_EQ(year->count(), 25);
    // Shown but not yet confirmed, the picker counts as cancelled.
    EXPECT_TRUE(picker.cancelled());

    // The year stays 2026, so 31 Feb is no date. OK shows the message and leaves the picker open
    // and still cancelled.
    day->setCurrentText(QStringLiteral("31"));
    month->setCurrentText(QStringLiteral("Feb"));
    click(&picker, "OKButton");
    EXPECT_EQ(prompt_.texts(), QStringList{"Invalid Date"});
    EXPECT_TRUE(picker.isVisible());
    EXPECT_TRUE(picker.cancelled());

    // 28 Feb 2026 is valid, so OK hides the picker, clears cancelled and stores the date.
    day->setCurrentText(QStringLiteral("28"));
    click(&picker, "OKButton");
    EXPECT_FALSE(picker.isVisible());
    EXPECT_FALSE(picker.cancelled());
    EXPECT_EQ(picker.date(), QDate(2026, 2, 28));

    // Shown again for a date twenty years back: the lists are rebuilt, the first year selected;
    // Cancel leaves the cancelled flag set.
    picker.setDate(QDate(2006, 7, 4));
    // Showing again rebuilds the lists from the date set. 2006 falls before 2014, so the first
    // year is selected, while the month still follows the date.
    picker.show();
    EXPECT_EQ(year->currentIndex(), 0);
    EXPECT_EQ(year->currentText(), QStringLiteral("2014"));
    EXPECT_EQ(month->currentText(), QStringLiteral("Jul"));
    // Cancel hides the picker and leaves cancelled set.
    click(&picker, "CancelButton");
    EXPECT_FALSE(picker.isVisible());
    EXPECT_TRUE(picker.cancelled());
}

// The free-text popup: lower case comes out as capitals, and '|', '`' and '~' are dropped whether
// they are typed, pasted or composed.
TEST_F(DialogTest, FreeTextPopupTakesCapitalsAndKeepsReservedCharactersOutEvenWhenPasted) {
    DCIpp popup(&prompt_);
    checkCaptionsAndMnemonics(&popup);
    // The caption is set before show. The first button is the one named DCIcmd_0, clicked at the
    // end.
    popup.firstButton()->setText(QStringLiteral("&Update"));
    popup.show();
    auto* box = child<QPlainTextEdit>(&popup, "DCIout");
    box->setFocus();
    // "ab|c`d~e" becomes "ABCDE". Enter then adds a line break, and "f" starts the second line.
    type(box, QStringLiteral("ab|c`d~e"));
    pressEnter(box);
    type(box, QStringLiteral("f"));
    EXPECT_EQ(popup.text(), QStringLiteral("ABCDE\nF"));
    // Paste goes through the same filter: " x|y`z~" adds " XYZ", keeping the blank.
    QApplication::clipboard()->setText(QStringLiteral(" x|y`z~"));
    box->paste();
    EXPECT_EQ(popup.text(), QStringLiteral("ABCDE\nF XYZ"));
    QInputMethodEvent composed;  // a dead key followed by a blank gives the grave accent
    // The grave accent of the committed string is dropped and "é" is upper-cased to "É".
    composed.setCommitString(QStringLiteral("`é"));
    QApplication::sendEvent(box, &composed);
    EXPECT_EQ(popup.text(), QStringLiteral("ABCDE\nF XYZÉ"));
    popup.setLocked(true);  // shown for reading only
    // Locked, the popup takes neither typed nor pasted text.
    type(box, QStringLiteral("g"));
    box->paste();
    EXPECT_EQ(popup.text(), QStringLiteral("ABCDE\nF XYZÉ"));
    // The popup counts as cancelled until its first button is clicked. That click clears the flag
    // and hides it.
    EXPECT_TRUE(popup.cancelled());
    click(&popup, "DCIcmd_0");
    EXPECT_FALSE(popup.cancelled());
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(DialogTest, AddressDialogRequiresAnAddressOnlyInAddressMode) {
    // In address mode the bank line DCIinz_0 and the second caption DCIout_1 stay hidden.
    DCIf2 address(&prompt_);
    checkCaptionsAndMnemonics(&address);
    address.show();
    EXPECT_EQ(address.windowTitle(), QStringLiteral("Enter / Modify"));
    EXPECT_FALSE(child<QLineEdit>(&address, "DCIinz_0")->isVisible());
    EXPECT_FALSE(child<QLabel>(&address, "DCIout_1")->isVisible());
    auto* line0 = child<QLineEdit>(&address, "DCIin_0");
    // OK with every line blank refuses: one message titled "Message", the dialog still open, the
    // first line marked and cancelled still set.
    click(&address, "DCIcmd_0");
    EXPECT_EQ(prompt_.texts(), QStringList{"Address is Mandatory"});
    EXPECT_EQ(prompt_.shown()[0].title, QStringLiteral("Message"));
    EXPECT_TRUE(address.isVisible());
    EXPECT_TRUE(isMarked(line0));
    EXPECT_TRUE(address.cancelled());

    // The reserved characters are removed without leaving blanks, so "colombo|~`3" becomes
    // "COLOMBO3".
    type(child<QLineEdit>(&address, "DCIin_2"), QStringLiteral("colombo|~`3"));
    EXPECT_EQ(address.lines()[2], QStringLiteral("COLOMBO3"));
    // Typing into a marked line clears its mark.
    type(line0, QStringLiteral("x"));
    EXPECT_FALSE(isMarked(line0));
    line0->clear();
    line0->setFocus();
    // The '|' of the pasted text goes and the blanks around it stay, so "12 | sea street`" becomes
    // "12  SEA STREET" with two blanks.
    QApplication::clipboard()->setText(QStringLiteral("12 | sea street`"));
    line0->paste();
    EXPECT_EQ(address.lines()[0], QStringLiteral("12  SEA STREET"));
    click(&address, "DCIcmd_0");
    EXPECT_FALSE(address.isVisible());
    EXPECT_FALSE(address.cancelled());

    DCIf2 bank(&prompt_);
    // Mode and bank are set before show. The bank line is then visible, both captions are
    // relabelled and the bank text is upper-cased.
    bank.setAdvisingBankMode(true);
    bank.setBank(QStringLiteral("Harbour Bank"));
    bank.show();
    EXPECT_TRUE(child<QLineEdit>(&bank, "DCIinz_0")->isVisible());
    EXPECT_EQ(child<QLabel>(&bank, "DCIout_0")->text().remove(QLatin1Char('&')), QStringLiteral("Advising Bank Name"));
    EXPECT_EQ(child<QLabel>(&bank, "DCIout_1")->text().remove(QLatin1Char('&')),
              QStringLiteral("Advising Branch Address"));
    EXPECT_EQ(bank.bank(), QStringLiteral("HARBOUR BANK"));
    // Checked again in this mode because the bank line and the relabelled captions now take part.
    checkCaptionsAndMnemonics(&bank);
    prompt_.clear();
    click(&bank, "DCIcmd_0");  // nothing required
    EXPECT_TRUE(prompt_.shown().empty());
    EXPECT_FALSE(bank.isVisible());
    EXPECT_FALSE(bank.cancelled());

    DCIf2 cancelled(&prompt_);
    cancelled.show();
    // DCIcmd_1 is the cancel button, and it leaves the cancelled flag set.
    click(&cancelled, "DCIcmd_1");
    EXPECT_TRUE(cancelled.cancelled());
}

// The user-data dialog marks each blank entry on OK, and it completes only when all four entries
// are filled.
TEST_F(DialogTest, UserDataDialogMarksEveryBlankInputAndCompletes) {
    DCIf4 user(&prompt_);
    checkCaptionsAndMnemonics(&user);
    EXPECT_TRUE(child<QLabel>(&user, "DCIout_0")->text().startsWith(QStringLiteral("We / I request you to issue")));
    EXPECT_TRUE(child<QLabel>(&user, "DCIout_2")
                    ->text()
                    .startsWith(QStringLiteral(
                        "with you with the Stamp Duty Margin and tall the other charges in connection with this ")));
    // The blank account is left out, so three accounts give two items. The second argument
    // preselects "000444555666".
    user.setAccounts({"000111222333", "", "000444555666"}, QStringLiteral("000444555666"));
    user.setEntries({"BTT/7", "", "", ""});
    user.show();
    auto* accounts = child<QComboBox>(&user, "DCIcmb_0");
    EXPECT_EQ(accounts->count(), 2);
    EXPECT_EQ(user.account(), QStringLiteral("000444555666"));

    // Entries 1 to 3 are blank and are marked, while DCIin_0 holds "BTT/7" and stays unmarked. The
    // dialog stays open and not completed.
    click(&user, "DCIcmd_0");
    EXPECT_EQ(prompt_.last(), QStringLiteral("Fields Coloured with Yellow are Mandatory"));
    EXPECT_TRUE(user.isVisible());
    EXPECT_FALSE(isMarked(child<QLineEdit>(&user, "DCIin_0")));
    for (const char* name : {"DCIin_1", "DCIin_2", "DCIin_3"})
        EXPECT_TRUE(isMarked(child<QLineEdit>(&user, name))) << name;
    EXPECT_FALSE(user.completed());

    // Here '|' is dropped but the case is kept, so "R. Perera|" stays "R. Perera". Typing also
    // clears that line's mark.
    type(child<QLineEdit>(&user, "DCIin_1"), QStringLiteral("R. Perera|"));
    EXPECT_FALSE(isMarked(child<QLineEdit>(&user, "DCIin_1")));
    type(child<QLineEdit>(&user, "DCIin_2"), QStringLiteral("0112345678"));
    type(child<QLineEdit>(&user, "DCIin_3"), QStringLiteral("0112345679"));
    prompt_.clear();
    // With every entry filled, OK shows only the note, hides the dialog and sets completed without
    // cancelled.
    click(&user, "DCIcmd_0");
    EXPECT_EQ(prompt_.texts(),
              QStringList{"Saving the file in specific name will be helpful to retrieve the same for future use."});
    EXPECT_FALSE(user.isVisible());
    EXPECT_TRUE(user.completed());
    EXPECT_FALSE(user.cancelled());
    EXPECT_EQ(user.entries()[1], QStringLiteral("R. Perera"));
}

class DocumentsDialogTest : public DialogTest {
protected:
    // Selects FOB (index 1) and SEA (index 0) and gives the named place in lower case, which the
    // dialog shows upper-cased.
    void prime(DCIf5& dialog) {
        dialog.setTradeTerms({"EXW", "FOB"}, 1);
        dialog.setModes({"SEA", "AIR"}, 0);
        dialog.setNamedPlace(QStringLiteral("aldmouth"));
    }
    // Five FOB|SEA rows. "FIFTH" appears in none of the documents created below.
    ParFolder par_{kDocumentParFile,
                   "FOB|SEA|INVOICE ?NIR? + ?NIR?`\r\n"
                   "FOB|SEA|PROFORMA ?IND?`\r\n"
                   "FOB|SEA|CLAUSES ?ICC?`\r\n"
                   "FOB|SEA|COURIER ?CCD? DAYS`\r\n"
                   "FOB|SEA|FIFTH`\r\n"};
};

TEST_F(DocumentsDialogTest, CreatesTheDocumentsAndLocksTheShipmentInputs) {
    DCIf5 dialog(par_.folder, &prompt_);
    checkCaptionsAndMnemonics(&dialog);
    prime(dialog);
    dialog.show();
    // The three line edits are invoices, proforma and courier days, and DCIcmb_6 is the trade-term
    // combo. Their names are tied to the expectations below.
    auto* invoices = child<QLineEdit>(&dialog, "DCIinc_0");
    auto* proforma = child<QLineEdit>(&dialog, "DCIinc_1");
    auto* courier = child<QLineEdit>(&dialog, "DCIinc_2");
    auto* terms = child<QComboBox>(&dialog, "DCIcmb_6");
    EXPECT_EQ(dialog.namedPlace(), QStringLiteral("ALDMOUTH"));
    // Its current text "A" is what fills ?ICC?, giving "CLAUSES A" below.
    EXPECT_EQ(child<QComboBox>(&dialog, "DCIcmb_0")->currentText(), QStringLiteral("A"));
    EXPECT_TRUE(terms->isEnabled());

    // The invoices box keeps digits only. "3a|" leaves "3", and a refused key beeps.
    type(invoices, QStringLiteral("3a|"));
    EXPECT_EQ(invoices->text(), QStringLiteral("3"));
    EXPECT_GE(prompt_.beeps, 1);
    pressEnter(invoices);  // Enter creates: the proforma is missing
    EXPECT_EQ(prompt_.texts(), QStringList{"Performa Invoice Number and Date is Mandatory"});
    EXPECT_TRUE(isMarked(proforma));
    EXPECT_TRUE(dialog.isVisible());

    // "~" is dropped and the text upper-cased, so "pi/118~" becomes "PI/118".
    type(proforma, QStringLiteral("pi/118~"));
    EXPECT_EQ(proforma->text(), QStringLiteral("PI/118"));
    prompt_.clear();
    // DCIcmx_0 creates the documents. The blank courier days leave the courier row out, and ?NIR?
    // fills twice, giving "3 + 3". The trade terms are then disabled and the inputs read-only.
    click(&dialog, "DCIcmx_0");
    EXPECT_TRUE(prompt_.shown().empty()) << prompt_.last().toStdString();
    EXPECT_EQ(dialog.documents(), QStringLiteral("INVOICE 3 + 3\nPROFORMA PI/118\nCLAUSES A\n"));
    EXPECT_FALSE(terms->isEnabled());
    EXPECT_TRUE(invoices->isReadOnly());
    EXPECT_TRUE(courier->isReadOnly());

    click(&dialog, "DCIcmd_1");  // Clear
    // Clear empties the documents and unlocks the shipment inputs again.
    EXPECT_TRUE(dialog.documents().isEmpty());
    EXPECT_TRUE(terms->isEnabled());
    EXPECT_FALSE(courier->isReadOnly());
    // Enter in the courier box creates again, now with the courier row "COURIER 10 DAYS".
    type(courier, QStringLiteral("10"));
    pressEnter(courier);
    EXPECT_EQ(dialog.documents(), QStringLiteral("INVOICE 3 + 3\nPROFORMA PI/118\nCLAUSES A\nCOURIER 10 DAYS\n"));

    auto* additional = child<QPlainTextEdit>(&dialog, "DCIinc_3");
    additional->setFocus();
    // The additional box drops the reserved characters but keeps the case, so the result is
    // "Fumigation cert".
    type(additional, QStringLiteral("Fumigation~ cert|`"));
    EXPECT_EQ(dialog.additionalDocuments(), QStringLiteral("Fumigation cert"));
    // Update hides the dialog without cancelling, and the chosen trade-term index is still 1.
    click(&dialog, "DCIcmd_0");  // Update
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.cancelled());
    EXPECT_EQ(dialog.tradeTermIndex(), 1);
}

// A folder with no document.par.
TEST_F(DocumentsDialogTest, KeepsTheDocumentsWhenTheParameterFileIsMissingAndLocksPrimedDocuments) {
    QTemporaryDir empty;
    DCIf5 dialog(ProgramFolder(empty.path()), &prompt_);
    prime(dialog);
    // Documents set before show lock the trade terms, as any non-blank documents text does.
    dialog.setDocuments(QStringLiteral("1. EARLIER LIST"));
    dialog.show();
    EXPECT_FALSE(child<QComboBox>(&dialog, "DCIcmb_6")->isEnabled());
    click(&dialog, "DCIcmd_1");  // Clear unlocks
    dialog.setDocuments(QStringLiteral("1. EARLIER LIST"));
    type(child<QLineEdit>(&dialog, "DCIinc_0"), QStringLiteral("2"));
    type(child<QLineEdit>(&dialog, "DCIinc_1"), QStringLiteral("PI/9"));
    // With the parameter file missing, create shows one message naming document.par and leaves the
    // documents as they were.
    click(&dialog, "DCIcmx_0");
    ASSERT_EQ(prompt_.shown().size(), 1u);
    EXPECT_TRUE(prompt_.last().contains(QStringLiteral("document.par"))) << prompt_.last().toStdString();
    EXPECT_EQ(dialog.documents(), QStringLiteral("1. EARLIER LIST"));
    // DCIcmd_2 is Cancel: it sets cancelled and hides the dialog.
    click(&dialog, "DCIcmd_2");  // Cancel
    EXPECT_TRUE(dialog.cancelled());
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
