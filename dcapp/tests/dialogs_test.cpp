// What the dialogs do, without a screen.
#include "dcapp/Dialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "dcapp/tests/ParFolder.h"
#include "tests/ScriptedPrompt.h"

using namespace payments;
using namespace payments::dc;
using payments::dc::testing::ParFolder;
using payments::testing::ScriptedPrompt;

namespace {

// With no date set, prepare selects today and sets cancelled, so the picker counts as cancelled
// until OK succeeds. The year list runs from twelve years before today's year to twelve after:
// 2026 - 12 = 2014 up to 2026 + 12 = 2038, which is 25 entries.
TEST(DatePicker, ListsTwentyFiveYearsCentredOnThisYearAndSelectsTheWorkingDate) {
    const QDate today(2026, 12, 13);
    DatePicker picker;
    // Cleared first so that the expectation below shows prepare itself sets the flag back to true.
    picker.cancelled = false;
    picker.prepare(today);  // no date: today
    EXPECT_TRUE(picker.cancelled);
    ASSERT_EQ(picker.days.size(), 31);
    EXPECT_EQ(picker.days.first(), QStringLiteral("1"));
    EXPECT_EQ(picker.months,
              (QStringList{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}));
    ASSERT_EQ(picker.years.size(), 25);
    EXPECT_EQ(picker.years.first(), QStringLiteral("2014"));
    EXPECT_EQ(picker.years.last(), QStringLiteral("2038"));
    // The three indices point into the lists, so "13" is found at dayIndex 12 of a list that
    // starts at "1".
    EXPECT_EQ(picker.days[picker.dayIndex], QStringLiteral("13"));
    EXPECT_EQ(picker.months[picker.monthIndex], QStringLiteral("Dec"));
    EXPECT_EQ(picker.years[picker.yearIndex], QStringLiteral("2026"));

    // 2006 lies before 2014, the first listed year. The expectations show such a date falls back
    // to index 0 for the year, while the day and month still follow the date.
    picker.date = QDate(2006, 3, 5);  // twenty years back: the first year
    picker.prepare(today);
    EXPECT_EQ(picker.yearIndex, 0);
    EXPECT_EQ(picker.days[picker.dayIndex], QStringLiteral("5"));
    EXPECT_EQ(picker.months[picker.monthIndex], QStringLiteral("Mar"));
}

// ok takes the three texts as the combo boxes would give them. 31 Feb 2026 is no date, so ok
// returns false, shows "Invalid Date", keeps cancelled set and leaves date invalid.
TEST(DatePicker, OkRefusesAnInvalidDateAndKeepsThePickerOpen) {
    ScriptedPrompt prompt;
    DatePicker picker;
    picker.prepare(QDate(2026, 12, 13));
    EXPECT_FALSE(picker.ok(QStringLiteral("31"), QStringLiteral("Feb"), QStringLiteral("2026"), prompt));
    EXPECT_EQ(prompt.texts(), QStringList{"Invalid Date"});
    EXPECT_TRUE(picker.cancelled);
    EXPECT_FALSE(picker.date.isValid());

    // 2028 is a leap year, so 29 Feb is accepted and cancelled is cleared. The prompt count
    // staying at 1 shows that a good date adds no message.
    EXPECT_TRUE(picker.ok(QStringLiteral("29"), QStringLiteral("Feb"), QStringLiteral("2028"), prompt));
    EXPECT_EQ(picker.date, QDate(2028, 2, 29));
    EXPECT_FALSE(picker.cancelled);
    EXPECT_EQ(prompt.shown().size(), 1u);
}

// An address closes once at least one line has non-blank text, and lines of spaces count as blank.
// In advising-bank mode nothing is required. When the entry refuses, it shows one message titled
// "Message".
TEST(AddressEntry, AnAddressNeedsOneLineTheAdvisingBankNothing) {
    struct Case {
        bool advisingBank;
        std::array<QString, 3> lines;
        bool closes;
    };
    const Case cases[] = {
        {false, {"", "  ", " "}, false},
        {false, {"", "", "COLOMBO 3"}, true},
        {true, {"", "  ", ""}, true},
    };
    // A fresh prompt and entry for each case, so message counts and flags do not carry over from
    // the case before.
    for (const Case& c : cases) {
        ScriptedPrompt prompt;
        AddressEntry entry;
        entry.advisingBank = c.advisingBank;
        EXPECT_EQ(entry.done(c.lines, prompt), c.closes);
        EXPECT_EQ(entry.cancelled, !c.closes);
        if (c.closes) {
            EXPECT_TRUE(prompt.shown().empty());
        } else {
            ASSERT_EQ(prompt.shown().size(), 1u);
            EXPECT_EQ(prompt.last(), QStringLiteral("Address is Mandatory"));
            EXPECT_EQ(prompt.shown()[0].title, QStringLiteral("Message"));
        }
    }
}

// submit returns the indices of blank inputs. The first argument counts as index 0 and the four
// entries as 1 to 4, so " ", "" at entries[1] and " " at entries[3] give {0, 2, 4}. The note is
// shown first, as Information, and then the mandatory message.
TEST(UserDataEntry, SubmitNamesEveryBlankInputAndCompletesOnlyWhenAllAreFilled) {
    const QString note =
        QStringLiteral("Saving the file in specific name will be helpful to retrieve the same for future use.");
    ScriptedPrompt prompt;
    UserDataEntry entry;
    // Set first so that the expectation below shows submit clears it.
    entry.cancelled = true;
    EXPECT_EQ(entry.submit(QStringLiteral(" "), {"BTT/1", "", "011 2345678", " "}, prompt),
              (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(prompt.texts(), (QStringList{note, "Fields Coloured with Yellow are Mandatory"}));
    EXPECT_EQ(prompt.shown()[0].icon, Icon::Information);
    EXPECT_FALSE(entry.completed);
    EXPECT_FALSE(entry.cancelled);

    prompt.clear();
    // With every input filled, submit returns no indices and sets completed. The note is still
    // shown on its own.
    EXPECT_TRUE(entry.submit(QStringLiteral("000123456789"), {"BTT/1", "R. PERERA", "0112345678", "0112345679"}, prompt)
                    .empty());
    EXPECT_TRUE(entry.completed);
    EXPECT_EQ(prompt.texts(), QStringList{note});

    prompt.clear();
    UserDataEntry cancelled;
    // Cancelling also shows the note and sets cancelled.
    cancelled.cancel(prompt);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(prompt.texts(), QStringList{note});
}

// inputs() describes a FOB shipment by SEA, with the invoice count " 3 " padded with blanks. par_
// writes a parameter file with one "term|mode|text`" row per line. The expectations show ?NIR?
// takes the invoice count, ?IND? the proforma, ?ICC? the clause "A" and ?CCD? the courier days.
class CreateDocuments : public ::testing::Test {
protected:
    ShipmentInputs inputs() const {
        return {QStringLiteral(" 3 "),     QStringLiteral("PI/118 OF 2 MAR 2026"),
                QStringLiteral("7"),       QStringLiteral("A"),
                QStringLiteral("FOB"),     QStringLiteral("SEA"),
                QStringLiteral("ALDMOUTH")};
    }
    // Of the five FOB|SEA rows, the fifth never appears in a result below. For EXW, only the rows
    // with an empty mode field are used, even with the mode set to SEA. The empty-text EXW row
    // adds nothing.
    ParFolder par_{kDocumentParFile,
                   "FOB|SEA|INVOICE IN ?NIR? ORIGINALS AND ?NIR? COPIES`\r\n"
                   "FOB|AIR|AIR INVOICE ?NIR?`\r\n"
                   "FOB|SEA|BILL OF LADING QUOTING ?IND?`\r\n"
                   "FOB|SEA|INSURANCE UNDER CLAUSES (?ICC?)`\r\n"
                   "FOB|SEA|COPIES BY COURIER WITHIN ?CCD? DAYS`\r\n"
                   "FOB|SEA|FIFTH DOCUMENT, NEVER USED`\r\n"
                   "EXW||EXW INVOICE ?NIR?`\r\n"
                   "EXW|SEA|EXW WITH A MODE`\r\n"
                   "EXW||\r\n"
                   "EXW||EXW INSURANCE ?ICC?`\r\n"};
    ScriptedPrompt prompt_;
};

// Each document comes out as one line ending in "\n". " 3 " is trimmed to "3", and every ?NIR? in
// a row is replaced, giving "3 ORIGINALS AND 3 COPIES".
TEST_F(CreateDocuments, PairsEachDocumentWithItsPlaceholderAndValue) {
    const DocumentsEntry entry{par_.folder};
    EXPECT_EQ(entry.create(inputs(), prompt_),
              QStringLiteral("INVOICE IN 3 ORIGINALS AND 3 COPIES\nBILL OF LADING QUOTING PI/118 OF 2 MAR 2026\n"
                             "INSURANCE UNDER CLAUSES (A)\nCOPIES BY COURIER WITHIN 7 DAYS\n"));

    ShipmentInputs noCourier = inputs();
    // Blank courier days drop the whole courier row rather than leaving an empty value in it.
    noCourier.courierDays = QStringLiteral("  ");
    EXPECT_EQ(entry.create(noCourier, prompt_),
              QStringLiteral("INVOICE IN 3 ORIGINALS AND 3 COPIES\nBILL OF LADING QUOTING PI/118 OF 2 MAR 2026\n"
                             "INSURANCE UNDER CLAUSES (A)\n"));

    // Ex works ignores the mode; an empty document is left out.
    ShipmentInputs exw = inputs();
    exw.tradeTerm = QStringLiteral("EXW");
    // "EXW INVOICE ?NIR?" becomes "EXW INVOICE 3". No prompt is shown in any of the three
    // successful calls.
    EXPECT_EQ(entry.create(exw, prompt_), QStringLiteral("EXW INVOICE 3\nEXW INSURANCE A\n"));
    EXPECT_TRUE(prompt_.shown().empty());
}

// Each case blanks one input of an otherwise complete shipment. create then returns nullopt,
// writes the reason through the optional out-pointer and shows exactly that message.
TEST_F(CreateDocuments, RefusesMissingInputsAndAMissingParameterFile) {
    struct Case {
        void (*change)(ShipmentInputs&);
        DocumentsEntry::Missing missing;
        const char* message;
    };
    const Case cases[] = {
        {[](ShipmentInputs& in) { in.invoices = QStringLiteral(" "); }, DocumentsEntry::Missing::Invoices,
         "Number of Invoices Required is Mandatory"},
        {[](ShipmentInputs& in) { in.proforma.clear(); }, DocumentsEntry::Missing::Proforma,
         "Performa Invoice Number and Date is Mandatory"},
        {[](ShipmentInputs& in) { in.namedPlace.clear(); }, DocumentsEntry::Missing::NamedPlace,
         "Shipment Details are Mandatory"},
    };
    const DocumentsEntry entry{par_.folder};
    for (const Case& c : cases) {
        ShipmentInputs in = inputs();
        c.change(in);
        // Starts at None, so the expectation proves create wrote the reason.
        DocumentsEntry::Missing missing = DocumentsEntry::Missing::None;
        prompt_.clear();
        EXPECT_FALSE(entry.create(in, prompt_, &missing).has_value());
        EXPECT_EQ(missing, c.missing);
        EXPECT_EQ(prompt_.texts(), QStringList{QString::fromUtf8(c.message)});
    }

    QTemporaryDir empty;
    DocumentsEntry::Missing missing = DocumentsEntry::Missing::None;
    prompt_.clear();
    // A folder without document.par fails with Missing::ParameterFile. The message names the file
    // and uses the critical icon.
    EXPECT_FALSE(DocumentsEntry(ProgramFolder(empty.path())).create(inputs(), prompt_, &missing).has_value());
    EXPECT_EQ(missing, DocumentsEntry::Missing::ParameterFile);
    EXPECT_TRUE(prompt_.last().contains(QStringLiteral("document.par"))) << prompt_.last().toStdString();
    EXPECT_EQ(prompt_.shown().back().icon, Icon::Critical);
}

// The shipment inputs lock only while the documents text has a character other than whitespace.
// Null text and text of blanks and newlines leave them open.
TEST(DocumentsEntry, TheShipmentInputsLockWhileTheDocumentsBoxHoldsText) {
    EXPECT_FALSE(DocumentsEntry::shipmentLocked(QString()));
    EXPECT_FALSE(DocumentsEntry::shipmentLocked(QStringLiteral(" \n ")));
    EXPECT_TRUE(DocumentsEntry::shipmentLocked(QStringLiteral("1. INVOICE")));
}

}  // namespace
