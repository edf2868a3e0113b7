// The application editor without a screen: typing, leaving boxes, the options, the checks, the
// completion step, saving, closing and loading, with made-up applicants and dialogs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <map>

#include "core/Clock.h"
#include "dcapp/Bank.h"
#include "dcapp/Dialogs.h"
#include "dcapp/Editor.h"
#include "tests/ScriptedPrompt.h"

using namespace payments;
using namespace payments::dc;
using payments::testing::ScriptedPrompt;

namespace {

// Two applicants. AP002 has no accounts entry, and AP001 has a blank account between two real
// ones. accountsAskedFor records each id whose accounts were fetched.
class FakeSource final : public ApplicantSource {
public:
    std::vector<Applicant> people{{"AP001", "DEMO TRADERS LTD"}, {"AP002", "NORTHWIND IMPORTERS"}};
    std::map<QString, std::array<QString, 3>> addresses{{"AP001", {"12 QUAY STREET", "PORT ANSELM", ""}},
                                                        {"AP002", {"4 MILL LANE", "EASTBURY", "WESTSHIRE"}}};
    std::map<QString, QStringList> accountsOf{{"AP001", {"102900011111", "", "102900022222"}}};
    QStringList accountsAskedFor;

    // Always a value, never nullopt, so opening fills both applicant lists.
    std::optional<std::vector<Applicant>> applicants() override { return people; }
    std::optional<std::array<QString, 3>> address(const QString& id) override {
        const auto it = addresses.find(id);
        // An unknown id yields nullopt.
        if (it == addresses.end()) return std::nullopt;
        return it->second;
    }
    std::optional<QStringList> accounts(const QString& id) override {
        accountsAskedFor << id;
        // std::map::operator[] inserts and returns an empty list for an unknown id, so accounts
        // never returns nullopt here.
        return accountsOf[id];
    }
};

// Dialogs that answer as a test tells them and record their captions.
class FakeDialogs final : public EditorDialogs {
public:
    // Queued answers, taken front to back. When the queue is empty pickDate returns nullopt, which
    // the date test shows leaves the box unchanged.
    std::deque<std::optional<QDate>> dates;
    QList<QDate> dateAskedWith;
    // Every default returns false, so a dialog that a test does not script acts as cancelled.
    std::function<bool(Address&)> onAddress = [](Address&) { return false; };
    std::function<bool(FreeText&)> onText = [](FreeText&) { return false; };
    std::function<bool(Documents&)> onDocuments = [](Documents&) { return false; };
    std::function<bool(UserData&)> onUserData = [](UserData&) { return false; };
    // Each dialog call records its caption in call order. pickDate adds nothing here.
    QStringList captions;

    std::optional<QDate> pickDate(const QDate& initial) override {
        // The initial date is recorded, so tests can check how the picker was primed.
        dateAskedWith << initial;
        if (dates.empty()) return std::nullopt;
        auto d = dates.front();
        dates.pop_front();
        return d;
    }
    bool address(Address& r) override {
        captions << r.caption;
        return onAddress(r);
    }
    bool freeText(FreeText& r) override {
        captions << r.caption;
        return onText(r);
    }
    bool documents(Documents& r) override {
        captions << r.caption;
        return onDocuments(r);
    }
    bool userData(UserData& r) override {
        captions << r.caption;
        return onUserData(r);
    }
};

QByteArray dataFile(const char* relative) {
    // Reads a fixture below PAYMENTS_DATA_DIR. If opening fails it records the failure and returns
    // empty data.
    QFile f(qEnvironmentVariable("PAYMENTS_DATA_DIR") + QLatin1Char('/') + QLatin1String(relative));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relative;
    return f.readAll();
}

class EditorTest : public ::testing::Test {
protected:
    // The clock is installed before any editor is made. DC and infiles are created in a fresh
    // temporary folder, and the two parameter files are copied there, so each test starts from the
    // same files.
    void SetUp() override {
        setClock(&clock_);
        QDir().mkpath(dir_.filePath("DC"));
        QDir().mkpath(dir_.filePath("infiles"));
        for (const char* f : {"DC/dcicombo.par", "DC/document.par"}) {
            QFile out(dir_.filePath(QLatin1String(f)));
            // A fatal failure in SetUp stops the test before its body runs.
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(dataFile(f));
        }
    }
    void TearDown() override { setClock(nullptr); }

    // open() fills the lists from the source and the parameter files, and it counts the window
    // among openDocuments.
    std::unique_ptr<ApplicationEditor> opened() {
        auto e = std::make_unique<ApplicationEditor>(folder_, source_, dialogs_, prompt_);
        e->open();
        return e;
    }

    // Types the text into the box as the window does: each key through keyPress, the box's text
    // then as the box holds it.
    static void type(ApplicationEditor& e, int index, const QString& text) {
        for (const QChar c : text) {
            const int key = e.keyPress(index, c.unicode());
            if (key == 8) e.edited(index, e.box[static_cast<size_t>(index)].chopped(1));
            else if (key != 0) e.edited(index, e.box[static_cast<size_t>(index)] + QChar(key));
        }
    }

    // Everything "&Proceed" needs except what a test leaves out.
    void fillIn(ApplicationEditor& e, bool documents = true) {
        e.box[Box::Beneficiary] = QStringLiteral("HARBOUR EXPORTS PTE LTD");
        e.box[Box::Amount] = QStringLiteral("25000.00");
        e.box[Box::Tolerance] = QStringLiteral("5");
        e.box[Box::Shipment] = QStringLiteral("15 Jan 2027");
        e.box[Box::Expiry] = QStringLiteral("30 Jan 2027");
        e.leave(Box::Expiry);
        e.box[Box::Goods1] = QStringLiteral("HS CODE 8471.30");
        e.box[Box::Goods4] = QStringLiteral("PORTABLE COMPUTERS\nHS CODE 8471.30");
        e.box[Box::Loading] = QStringLiteral("SINGAPORE");
        e.box[Box::ExpiryPlace] = QStringLiteral("ALDMOUTH");
        e.chooseOption(1);
        e.chooseTenor(1);
        e.box[Box::TenorDays] = QStringLiteral("60");
        e.setCheck(1, true);
        e.choose(List::Currency, 1);
        e.choose(List::Confirmation, 2);
        e.choose(List::Charges, 1);
        e.choose(List::Forwarding, 1);
        // First and third beneficiary address lines. The second stays empty, which the checks
        // accept.
        e.doc.data[Field::BeneficiaryAddress1] = QStringLiteral("1 HARBOUR ROAD");
        e.doc.data[Field::BeneficiaryAddress1 + 2] = QStringLiteral("SINGAPORE");
        if (documents) e.doc.data[Field::DocumentsRequired] = QStringLiteral("1. INVOICE`2. PACKING LIST~COPY OF LICENCE");
    }

    // The members are built in declaration order, so dir_ exists before folder_ reads dir_.path().
    FixedClock clock_{QDateTime(QDate(2026, 12, 13), QTime(9, 30))};
    QTemporaryDir dir_;
    ProgramFolder folder_{dir_.path()};
    FakeSource source_;
    FakeDialogs dialogs_;
    ScriptedPrompt prompt_;
};

TEST_F(EditorTest, OpeningNamesTheDocumentFillsTheListsAndPrefillsTheBoxes) {
    // openDocuments counts across tests, so captions are checked against the count before.
    const int before = openDocuments().count();
    auto e = opened();
    EXPECT_EQ(e->caption(), QStringLiteral("Document %1").arg(before + 1));
    EXPECT_EQ(openDocuments().count(), before + 1);
    EXPECT_EQ(e->list[List::ApplicantId].items, (QStringList{"AP001", "AP002"}));
    EXPECT_EQ(e->list[List::ApplicantName].items, (QStringList{"DEMO TRADERS LTD", "NORTHWIND IMPORTERS"}));
    EXPECT_EQ(e->list[List::Confirmation].items, (QStringList{"NO", "YES", "MAY ADD"}));
    EXPECT_EQ(e->list[List::Forwarding].items, (QStringList{"ONE LOT BY AIRMAIL", "TWO LOTS BY AIRMAIL", "BY COURIER"}));
    EXPECT_EQ(e->list[List::ShipmentMode].items, (QStringList{"SEA", "AIR"}));  // as the parameter file gives them
    // Every list starts on its first item.
    for (const EditorList& l : e->list) EXPECT_EQ(l.current, 0);
    // The first applicant is shown with its address.
    EXPECT_EQ(e->doc.data[Field::ApplicantAddress1], QStringLiteral("12 QUAY STREET"));
    EXPECT_EQ(e->doc.data[Field::ApplicantAddress1 + 1], QStringLiteral("PORT ANSELM"));
    // Goods1 starts as "HS CODE", and the tenor basis as FROM SHIPMENT DATE.
    EXPECT_EQ(e->box[Box::Goods1], QStringLiteral("HS CODE"));
    EXPECT_EQ(e->box[Box::TenorBasis], QStringLiteral("FROM SHIPMENT DATE"));
    EXPECT_EQ(e->box[Box::NamedPlace], kHomePort);
    EXPECT_EQ(e->box[Box::Destination], kHomePort);
    // Filling in at opening counts as neither typing nor saving.
    EXPECT_FALSE(e->doc.state.Saved || e->doc.state.HasFileName || e->doc.state.FormTypedEver || e->doc.state.Completed);
    EXPECT_TRUE(prompt_.shown().empty());

    // A second window counts on; closing one counts down once, however often it is told.
    auto second = opened();
    EXPECT_EQ(second->caption(), QStringLiteral("Document %1").arg(before + 2));
    // Told twice, closed counts down once. Destroying the first editor with reset counts it down
    // too.
    second->closed();
    second->closed();
    EXPECT_EQ(openDocuments().count(), before + 1);
    e.reset();
    EXPECT_EQ(openDocuments().count(), before);
}

// Without dcicombo.par, one critical message names the file, and the lists keep their design items
// such as USD and the three establishment methods.
TEST_F(EditorTest, WithoutTheComboFileTheListsKeepTheirDesignItemsAndTheErrorIsShown) {
    QFile::remove(dir_.filePath("DC/dcicombo.par"));
    auto e = opened();
    ASSERT_EQ(prompt_.shown().size(), 1u);
    EXPECT_EQ(prompt_.shown()[0].icon, Icon::Critical);
    EXPECT_TRUE(prompt_.last().contains(QLatin1String("dcicombo.par")));
    EXPECT_EQ(e->list[List::Currency].text(), QStringLiteral("USD"));
    EXPECT_EQ(e->list[List::Establishment].items, (QStringList{"COURIER", "SWIFT", "POST"}));
}

// Choosing by id moves the name list to the same applicant and loads that address. Choosing counts
// as typing.
TEST_F(EditorTest, ChoosingAnApplicantByIdentifierOrNameKeepsBothListsTogetherWithTheAddress) {
    auto e = opened();
    e->choose(List::ApplicantId, 1);
    EXPECT_EQ(e->list[List::ApplicantName].text(), QStringLiteral("NORTHWIND IMPORTERS"));
    EXPECT_EQ(e->doc.data[Field::ApplicantAddress1 + 2], QStringLiteral("WESTSHIRE"));
    EXPECT_TRUE(e->doc.state.FormTypedEver);
    e->choose(List::ApplicantName, 0);
    EXPECT_EQ(e->list[List::ApplicantId].text(), QStringLiteral("AP001"));
    EXPECT_EQ(e->doc.data[Field::ApplicantAddress1 + 2], QString());  // a null column is an empty line
}

// Each case empties one box, types into it and compares the text and the beeps. '|' and '`' are
// swallowed without a beep, while the number boxes beep once per refused character: "43a21.5b"
// gives "4321.5" and 2 beeps. The tolerance box refuses '.', so "1.0" gives "10".
TEST_F(EditorTest, TypingTakesCapitalsRefusesReservedKeysAndFiltersNumbers) {
    auto e = opened();
    struct Case {
        int box;
        QString typed;
        QString shown;
        int beeps;
    };
    const Case cases[] = {
        {Box::Beneficiary, "a", "A", 0},
        {Box::Beneficiary, "x|y`z", "XYZ", 0},
        {Box::Loading, "|`", "", 0},
        {Box::Amount, "43a21.5b", "4321.5", 2},
        {Box::Tolerance, "1.0", "10", 1},
        {Box::TenorDays, "6x0", "60", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        e->box[static_cast<size_t>(c.box)].clear();
        const int beeps = prompt_.beeps;
        type(*e, c.box, c.typed);
        EXPECT_EQ(e->box[static_cast<size_t>(c.box)], c.shown);
        EXPECT_EQ(prompt_.beeps - beeps, c.beeps);
    }
    // "|" and the grave accent alone leave the window untouched.
    auto untouched = opened();
    // A swallowed key returns 0 and leaves FormTypedEver false. An accepted key sets that flag but
    // not Saved.
    EXPECT_EQ(untouched->keyPress(Box::Beneficiary, '|'), 0);
    EXPECT_EQ(untouched->keyPress(Box::Goods4, '`'), 0);
    EXPECT_FALSE(untouched->doc.state.FormTypedEver);
    EXPECT_EQ(untouched->keyPress(Box::Beneficiary, 'q'), 'Q');
    EXPECT_TRUE(untouched->doc.state.FormTypedEver);
    EXPECT_FALSE(untouched->doc.state.Saved);
}

// After "a", three Enters are accepted (13 comes back) while the test appends a line each time: 1,
// 2, 3, then 4 lines. The fourth Enter would make a fifth line, so it returns 0 and shows the
// limit.
TEST_F(EditorTest, TheLastGoodsLineTakesFourLinesAtMost) {
    auto e = opened();
    type(*e, Box::Goods4, QStringLiteral("a"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(e->keyPress(Box::Goods4, 13), 13);
        e->edited(Box::Goods4, e->box[Box::Goods4] + QStringLiteral("\nb"));
    }
    EXPECT_TRUE(prompt_.shown().empty());
    EXPECT_EQ(e->keyPress(Box::Goods4, 13), 0);
    EXPECT_EQ(prompt_.texts(), QStringList{"Only 4 Lines Allowed to Describe Goods"});
    // Pasted lines beyond the fourth do not stay either.
    e->edited(Box::Goods4, QStringLiteral("1\n2\n3\n4\n5\n6"));
    EXPECT_EQ(e->box[Box::Goods4], QStringLiteral("1\n2\n3\n4"));
    EXPECT_EQ(prompt_.shown().size(), 2u);
}

// Any key in a date box opens the picker and is not inserted. The picked date is written as "5 Jan
// 2027", with no leading zero on the day.
TEST_F(EditorTest, DateBoxesTakeTheirDateFromThePicker) {
    auto e = opened();
    dialogs_.dates = {QDate(2027, 1, 5)};
    EXPECT_EQ(e->keyPress(Box::Shipment, '7'), 0);
    EXPECT_FALSE(dialogs_.dateAskedWith[0].isValid());  // an empty box: the picker shows today
    EXPECT_EQ(e->box[Box::Shipment], QStringLiteral("5 Jan 2027"));
    EXPECT_TRUE(e->doc.state.FormTypedEver);
    EXPECT_FALSE(e->doc.state.Saved);
    // Cancelled: the box stays; the picker was primed with the box's date.
    EXPECT_EQ(e->keyPress(Box::Shipment, ' '), 0);
    EXPECT_EQ(dialogs_.dateAskedWith[1], QDate(2027, 1, 5));
    EXPECT_EQ(e->box[Box::Shipment], QStringLiteral("5 Jan 2027"));
    EXPECT_EQ(e->box[Box::Expiry], QString());
}

// Leaving a box normalises it. Amounts get two decimals with rounding ("1.005" gives "1.01") and
// blank gives "0.00". Twelve integer digits pass, and thirteen empty the box with the SWIFT
// message. Goods4 collapses blanks and drops reserved characters, and it warns without "HS CODE".
// Dates are rewritten as "5 Jan 2027".
TEST_F(EditorTest, LeavingABoxFormatsAndChecksIt) {
    auto e = opened();
    struct Case {
        int box;
        QString text;
        QString after;
        QString message;
    };
    const Case cases[] = {
        {Box::Amount, "4321.5", "4321.50", ""},
        {Box::Amount, " 7 ", "7.00", ""},
        {Box::Amount, "", "0.00", ""},
        {Box::Amount, "0.004", "0.00", ""},
        {Box::Amount, "1.005", "1.01", ""},
        {Box::Amount, "123456789012", "123456789012.00", ""},
        {Box::Amount, "1234567890123", "", "Exceed permitted characters in SWIFT message"},
        {Box::Tolerance, "150", "150", "Tolerance Percentage must be between 0 and 100"},
        {Box::Tolerance, "100", "100", ""},
        {Box::Goods4, "HS  CODE    1`2|3 ", "HS CODE 123", ""},
        {Box::Goods4, "RICE  IN BAGS", "RICE IN BAGS", "You have not Entered the HS CODE"},
        {Box::Goods1, "100 BAGS OF RICE", "100 BAGS OF RICE", ""},  // a number here is no period
        {Box::Shipment, "5 JAN 2027", "5 Jan 2027", ""},
        {Box::Beneficiary, "  ACME  ", "ACME", ""},
    };
    // All cases share one editor. The tolerance mark set by "150" is still there after "100" is
    // left, so leaving with a good value does not clear it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        prompt_.clear();
        e->box[static_cast<size_t>(c.box)] = c.text;
        e->leave(c.box);
        EXPECT_EQ(e->box[static_cast<size_t>(c.box)], c.after);
        EXPECT_EQ(prompt_.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
    EXPECT_TRUE(e->marked[Box::Tolerance]);
}

TEST_F(EditorTest, ThePresentationPeriodFollowsTheDates) {
    auto e = opened();
    // Only the shipment date: the credit expires the next day.
    e->box[Box::Shipment] = QStringLiteral("1 Jan 2027");
    e->leave(Box::Shipment);
    EXPECT_EQ(e->box[Box::Expiry], QStringLiteral("2 Jan 2027"));
    EXPECT_EQ(e->periodTag, QStringLiteral("1"));

    // The same day: refused, both marked, the period as it was.
    e->box[Box::Expiry] = QStringLiteral("1 Jan 2027");
    // The same day is refused with an OK/Cancel message. Both dates are marked and the period
    // stays "1".
    prompt_.answer(Answer::Ok);
    e->leave(Box::Expiry);
    ASSERT_EQ(prompt_.shown().size(), 1u);
    EXPECT_EQ(prompt_.shown()[0].text, QStringLiteral("Expiry Date must be Later then Opening Date"));
    EXPECT_EQ(prompt_.shown()[0].title, QStringLiteral("Message"));
    EXPECT_EQ(prompt_.shown()[0].buttons, Buttons::OkCancel);
    EXPECT_TRUE(e->marked[Box::Shipment] && e->marked[Box::Expiry]);
    EXPECT_EQ(e->periodTag, QStringLiteral("1"));

    // Thirty days later: a warning, and 30 in the sentence.
    prompt_.clear();
    // 1 Jan to 31 Jan is 30 days, more than 21, so a warning is shown. Even answered with Cancel,
    // the period becomes 30, goes into the sentence and both marks are cleared.
    e->box[Box::Expiry] = QStringLiteral("31 Jan 2027");
    prompt_.answer(Answer::Cancel);
    e->leave(Box::Expiry);
    EXPECT_EQ(prompt_.texts(), QStringList{"Negotiation Period Exceeds 21 Days"});
    EXPECT_EQ(e->periodTag, QStringLiteral("30"));
    EXPECT_EQ(e->periodCaption, QStringLiteral("Documents to be presented within (30) days after the date of issuance of "
                                               "the transport document(s) but within the validity of the credit"));
    EXPECT_FALSE(e->marked[Box::Shipment] || e->marked[Box::Expiry]);
}

TEST_F(EditorTest, TheAvailabilityOptionsSetTheDraftControlsAndTheTenor) {
    auto e = opened();
    e->chooseTenor(1);
    e->box[Box::TenorDays] = QStringLiteral("90");
    e->box[Box::TenorBasis] = QStringLiteral("FROM INVOICE DATE");
    EXPECT_TRUE(e->tenorVisible());

    struct Case {
        int option;
        bool draft, draftTicked, sight, usance;
        int tenor;
    };
    // From Usance with 90 days each time.
    const Case cases[] = {
        {0, true, true, true, true, -1},
        {1, true, true, false, true, -1},
        {2, false, false, true, false, 0},
        {3, false, false, false, true, 1},
        {4, false, false, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // Each round starts from Usance with 90 days, the basis FROM INVOICE DATE and the draft
        // unticked. Options 0 and 1 tick the draft and clear the tenor choice (-1). Option 2
        // forces Sight (0) and resets the days and basis. Options 3 and 4 force Usance (1), and
        // option 4 adds a message.
        e->check[3] = false;
        e->chooseTenor(1);
        e->box[Box::TenorDays] = QStringLiteral("90");
        e->box[Box::TenorBasis] = QStringLiteral("FROM INVOICE DATE");
        prompt_.clear();
        e->chooseOption(c.option);
        EXPECT_EQ(e->option, c.option);
        EXPECT_EQ(e->draftEnabled, c.draft);
        EXPECT_EQ(e->check[3], c.draftTicked);
        EXPECT_EQ(e->sightEnabled, c.sight);
        EXPECT_EQ(e->usanceEnabled, c.usance);
        EXPECT_EQ(e->tenor, c.tenor);
        EXPECT_EQ(e->tenorVisible(), c.tenor == 1);
        // Sight Payment empties the tenor days and resets their basis.
        EXPECT_EQ(e->box[Box::TenorDays], c.tenor == 0 ? QString() : QStringLiteral("90"));
        EXPECT_EQ(e->box[Box::TenorBasis], c.tenor == 0 ? kTenorBasis : QStringLiteral("FROM INVOICE DATE"));
        EXPECT_EQ(prompt_.texts(),
                  c.option == 4 ? QStringList{"Please Use Additional Conditions for Details"} : QStringList());
    }
    // Usance shows the tenor again.
    e->chooseTenor(1);
    EXPECT_TRUE(e->tenorVisible());
}

TEST_F(EditorTest, TheChecksRunInOrderAndStopAtTheFirstFailingGroup) {
    struct Case {
        const char* name;
        std::function<void(ApplicationEditor&)> spoil;
        QString message;
        int marked;  // a box painted light yellow, or -1
    };
    // Each case spoils one item of a complete application. proceed then returns false with that
    // one message, the box is marked where one applies, and the user-data dialog is never opened.
    const Case cases[] = {
        {"amount", [](ApplicationEditor& e) { e.box[Box::Amount] = "0.00"; }, "Fields Indicated in Yellow are Mandatory",
         Box::Amount},
        {"tenor", [](ApplicationEditor& e) { e.box[Box::TenorDays].clear(); }, "Fields Indicated in Yellow are Mandatory",
         Box::TenorDays},
        {"goods", [](ApplicationEditor& e) { e.box[Box::Goods1].clear(); }, "Fields Indicated in Yellow are Mandatory",
         Box::Goods1},
        {"tolerance", [](ApplicationEditor& e) { e.box[Box::Tolerance] = "101"; },
         "Tolerance Percentage must be between 0 and 100", Box::Tolerance},
        {"documents", [](ApplicationEditor& e) { e.doc.data[Field::DocumentsRequired].clear(); }, "Documents are Mandatory", -1},
        {"no documents", [](ApplicationEditor& e) { e.doc.data[Field::DocumentsRequired] = "~"; },
         "Documents are Mandatory", -1},
        {"option", [](ApplicationEditor& e) { e.option = -1; }, "Credit Availability Option is Mandatory", -1},
        {"applicant", [](ApplicationEditor& e) { e.doc.data[2] = e.doc.data[3] = e.doc.data[4] = " "; },
         "Applicant Address is Mandatory", -1},
        {"beneficiary", [](ApplicationEditor& e) { e.doc.data[20] = e.doc.data[22] = ""; },
         "Beneficiary Address is Mandatory", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = opened();
        fillIn(*e);
        prompt_.clear();
        c.spoil(*e);
        EXPECT_FALSE(e->proceed());
        EXPECT_EQ(prompt_.texts(), QStringList{c.message});
        if (c.marked >= 0) {
            EXPECT_TRUE(e->marked[static_cast<size_t>(c.marked)]);
        }
        EXPECT_TRUE(dialogs_.captions.isEmpty());  // the user data is not asked for
    }
    // The usance tenor is required only while Usance is chosen.
    auto e = opened();
    fillIn(*e);
    e->chooseTenor(0);
    // checkApplication runs the checks alone. With Sight chosen, the filled-in application passes
    // without the user-data step.
    EXPECT_TRUE(e->checkApplication());
}

TEST_F(EditorTest, ProceedWithOnlyTheDocumentsMissingSaysOnlyThat) {
    auto e = opened();
    fillIn(*e, false);
    prompt_.clear();
    EXPECT_FALSE(e->proceed());
    EXPECT_EQ(prompt_.texts(), QStringList{"Documents are Mandatory"});
}

TEST_F(EditorTest, TheDialogButtonsCarryTheirCaptionsAndFields) {
    auto e = opened();
    const QString doc = e->caption();

    // The dialog gets the current applicant lines. On true they are written to fields 2 to 4, and
    // the change sets FormTypedEver.
    dialogs_.onAddress = [](EditorDialogs::Address& r) {
        EXPECT_FALSE(r.advisingBank);
        EXPECT_EQ(r.lines[0], QStringLiteral("12 QUAY STREET"));
        r.lines = {"1 NEW ROAD", "", "ALDMOUTH"};
        return true;
    };
    e->applicantAddress();
    EXPECT_EQ(e->doc.data[2], QStringLiteral("1 NEW ROAD"));
    EXPECT_EQ(e->doc.data[4], QStringLiteral("ALDMOUTH"));
    EXPECT_TRUE(e->doc.state.FormTypedEver);  // a change through a dialog is a change

    dialogs_.onAddress = [](EditorDialogs::Address& r) {
        r.lines = {"BENEFICIARY ROAD", "", ""};
        return true;
    };
    e->beneficiaryAddress();
    // The 35-character note is shown here even though no line is that long.
    EXPECT_EQ(prompt_.texts(), QStringList{"Please Use Additional Conditions if the Text runs beyond 35 Characters!"});
    EXPECT_EQ(e->doc.data[20], QStringLiteral("BENEFICIARY ROAD"));

    // The advising bank: an empty bank keeps the one given before; the address lines always go.
    dialogs_.onAddress = [](EditorDialogs::Address& r) {
        EXPECT_TRUE(r.advisingBank);
        r.bank = QStringLiteral(" HARBOUR BANK ");
        r.lines = {"A", "B", "C"};
        return true;
    };
    // The bank is trimmed and written to fields 65 and 66, and the lines to 67 to 69.
    e->adviseThruBank();
    EXPECT_EQ(e->doc.data[65], QStringLiteral("HARBOUR BANK"));
    EXPECT_EQ(e->doc.data[66], QStringLiteral("HARBOUR BANK"));
    dialogs_.onAddress = [](EditorDialogs::Address& r) {
        EXPECT_EQ(r.bank, QStringLiteral("HARBOUR BANK"));
        EXPECT_EQ(r.lines[2], QStringLiteral("C"));
        r.bank.clear();
        r.lines = {"D", "", ""};
        return true;
    };
    // An empty bank keeps "HARBOUR BANK", but all three lines are overwritten, blank ones
    // included.
    e->adviseThruBank();
    EXPECT_EQ(e->doc.data[65], QStringLiteral("HARBOUR BANK"));
    EXPECT_EQ(e->doc.data[67], QStringLiteral("D"));
    EXPECT_EQ(e->doc.data[69], QString());

    // Additional conditions: line breaks stored as grave accents.
    e->doc.data[56] = QStringLiteral("ONE`TWO");
    dialogs_.onText = [](EditorDialogs::FreeText& r) {
        EXPECT_EQ(r.text, QStringLiteral("ONE\nTWO"));
        EXPECT_EQ(r.buttonCaption, QStringLiteral("&Update"));
        r.text = QStringLiteral("THREE\nFOUR\nFIVE");
        return true;
    };
    e->additionalConditions();
    EXPECT_EQ(e->doc.data[56], QStringLiteral("THREE`FOUR`FIVE"));

    // Documents: the two parts around "~"; the lists and the named place come back.
    e->doc.data[54] = QStringLiteral(" 1. INVOICE`2. LIST~EXTRA ");
    dialogs_.onDocuments = [](EditorDialogs::Documents& r) {
        EXPECT_EQ(r.documents, QStringLiteral("1. INVOICE\n2. LIST"));
        EXPECT_EQ(r.additional, QStringLiteral("EXTRA"));
        EXPECT_EQ(r.tradeTerms.size(), 8);
        EXPECT_EQ(r.namedPlace, kHomePort);
        r.documents = QStringLiteral("1. INVOICE\n2. AIR WAYBILL\n");
        r.additional.clear();
        r.tradeTerm = 6;
        r.mode = 1;
        r.namedPlace = QStringLiteral("SINGAPORE");
        return true;
    };
    e->documentsRequired();
    EXPECT_EQ(e->doc.data[54], QStringLiteral("1. INVOICE`2. AIR WAYBILL~"));
    EXPECT_EQ(e->list[List::TradeTerms].text(), QStringLiteral("CIF"));
    EXPECT_EQ(e->list[List::ShipmentMode].text(), QStringLiteral("AIR"));
    EXPECT_EQ(e->box[Box::NamedPlace], QStringLiteral("SINGAPORE"));
    // A field without "~" is a documents list alone, its accents line breaks.
    e->doc.data[54] = QStringLiteral("A`B");
    dialogs_.onDocuments = [](EditorDialogs::Documents& r) {
        EXPECT_EQ(r.documents, QStringLiteral("A\nB"));
        r.documents.clear();
        return true;
    };
    e->documentsRequired();
    EXPECT_EQ(e->doc.data[54], QString());  // nothing in either part: no documents

    // A cancelled dialog changes nothing.
    const DCIData before = e->doc.data;
    dialogs_.onAddress = [](EditorDialogs::Address& r) {
        r.lines = {"X", "Y", "Z"};
        return false;
    };
    e->applicantAddress();
    e->adviseThruBank();
    EXPECT_EQ(e->doc.data, before);

    // Each caption is the document's caption, " - " and the dialog's purpose.
    EXPECT_EQ(dialogs_.captions.mid(0, 3),
              (QStringList{doc + " - Enter Applicant Address", doc + " - Enter Beneficiary Address",
                           doc + " - Details of Advise thru Bank"}));
    EXPECT_TRUE(dialogs_.captions.contains(doc + " - Enter Additional Documents"));
    EXPECT_TRUE(dialogs_.captions.contains(doc + " - Enter Documents Required"));
}

// FillDCIData writes every control into the record. The amount is formatted even though its box
// was not left, today's date comes from the clock, and Goods4's "\n" becomes "\r\n". The
// confirmation "MAY ADD" is written as "M", and forwarding is written as its instruction text.
TEST_F(EditorTest, FillDCIDataWritesTheControlsByTheFieldMapping) {
    auto e = opened();
    fillIn(*e);
    e->box[Box::Amount] = QStringLiteral("99.5");  // typed, the box not yet left
    e->FillDCIData();
    const DCIData& d = e->doc.data;
    EXPECT_EQ(d[0], QStringLiteral("AP001"));
    EXPECT_EQ(d[1], QStringLiteral("DEMO TRADERS LTD"));
    EXPECT_EQ(d[5], QStringLiteral("GBP"));
    EXPECT_EQ(d[6], QStringLiteral("99.50"));
    EXPECT_EQ(d[11], QStringLiteral("13 Dec 2026"));
    EXPECT_EQ(d[12], QStringLiteral("30 Jan 2027"));
    EXPECT_EQ(d[13], QStringLiteral("15 Jan 2027"));
    EXPECT_EQ(d[14], QStringLiteral("15"));
    EXPECT_EQ(d[19], QStringLiteral("HARBOUR EXPORTS PTE LTD"));
    EXPECT_EQ(d[23] + d[26] + d[27], QStringLiteral("NYN"));
    EXPECT_EQ(d[37], QStringLiteral("SEA"));
    EXPECT_EQ(d[38], QStringLiteral("EXW"));
    EXPECT_EQ(d[40], QStringLiteral("M"));
    EXPECT_EQ(d[43], QStringLiteral("HS CODE 8471.30"));
    EXPECT_EQ(d[46], QStringLiteral("PORTABLE COMPUTERS\r\nHS CODE 8471.30"));
    EXPECT_EQ(d[47], QStringLiteral("60"));
    EXPECT_EQ(d[48], QStringLiteral("FROM SHIPMENT DATE"));
    EXPECT_EQ(d[55], *forwardingInstruction(QStringLiteral("TWO LOTS BY AIRMAIL")));
    EXPECT_EQ(d[58], QStringLiteral("COURIER"));
    EXPECT_EQ(d[59], QStringLiteral("ALDMOUTH"));
    EXPECT_EQ(d[60], QStringLiteral("ANY BANK"));
    EXPECT_EQ(d[61], QStringLiteral("BY ACCEPTANCE"));
    EXPECT_EQ(d[62], QStringLiteral("SINGAPORE"));
    EXPECT_EQ(d[63], kHomePort);
    EXPECT_EQ(d[70], QStringLiteral("B"));
}

// Completion runs the checks, asks for the user data with the blank accounts removed, saves
// through Save As with a proposed "infiles/<caption>.dca", and then asks whether to close.
// Answered No, proceed returns false although the file was saved.
TEST_F(EditorTest, ACompletedApplicationSavedAndReopenedShowsTheSameControls) {
    auto e = opened();
    const QString proposed = dir_.filePath(QStringLiteral("infiles/") + e->caption() + QStringLiteral(".dca"));
    fillIn(*e);
    dialogs_.onUserData = [](EditorDialogs::UserData& r) {
        EXPECT_EQ(r.accounts, (QStringList{"102900011111", "102900022222"}));  // blank ones left out
        EXPECT_FALSE(r.completed);
        r.account = QStringLiteral("102900022222");
        r.entries = {"BTT-7", "MARY POOLE", "555 0101", "555 0102"};
        r.completed = true;
        return true;
    };
    const QString path = dir_.filePath("infiles/appl01.dca");
    prompt_.choose(path);
    prompt_.answer(Answer::No);  // keep the window open
    // The completion time stored in field 87 is taken from this clock.
    clock_.set(QDateTime(QDate(2026, 12, 13), QTime(14, 5, 9)));
    EXPECT_FALSE(e->proceed());
    // Accounts are fetched only for the chosen applicant.
    EXPECT_EQ(source_.accountsAskedFor, QStringList{"AP001"});
    ASSERT_EQ(prompt_.dialogs.size(), 1);
    EXPECT_EQ(prompt_.dialogs[0], QStringLiteral("Save As|%1|DC Application Files (*.dca)|*.dca").arg(proposed));
    EXPECT_EQ(prompt_.last(), QStringLiteral("DC Application Completed! Close appl01.dca?"));
    // After saving, the caption is the file name and all three flags are set.
    EXPECT_EQ(e->caption(), QStringLiteral("appl01.dca"));
    EXPECT_TRUE(e->doc.state.Saved && e->doc.state.HasFileName && e->doc.state.Completed);
    EXPECT_EQ(e->doc.data[10], QStringLiteral("102900022222"));
    EXPECT_EQ(e->doc.data[84], QStringLiteral("MARY POOLE"));
    EXPECT_EQ(e->doc.data[87], QStringLiteral("13 Dec 2026 14:05:09"));
    ASSERT_TRUE(QFile::exists(path));

    // Loading the saved file into another editor restores every control, list, option and caption
    // equal to the first editor's.
    auto again = opened();
    ASSERT_TRUE(again->LoadDoc(path, QStringLiteral("appl01.dca")));
    EXPECT_EQ(again->caption(), QStringLiteral("appl01.dca"));
    EXPECT_TRUE(again->doc.state.Completed);
    EXPECT_TRUE(again->doc.state.Saved);
    EXPECT_EQ(again->doc.data, e->doc.data);
    EXPECT_EQ(again->box, e->box);
    for (int i = 0; i < kListCount; ++i) EXPECT_EQ(again->list[static_cast<size_t>(i)].text(), e->list[static_cast<size_t>(i)].text()) << i;
    EXPECT_EQ(again->check, e->check);
    EXPECT_EQ(again->option, e->option);
    EXPECT_EQ(again->tenor, e->tenor);
    EXPECT_EQ(again->periodCaption, e->periodCaption);
    EXPECT_EQ(again->sightEnabled, e->sightEnabled);
    EXPECT_EQ(again->draftEnabled, e->draftEnabled);

    // Proceeding again shows the user data as completed, with the account chosen before.
    dialogs_.onUserData = [](EditorDialogs::UserData& r) {
        EXPECT_TRUE(r.completed);
        EXPECT_EQ(r.account, QStringLiteral("102900022222"));
        EXPECT_EQ(r.entries[0], QStringLiteral("BTT-7"));
        return false;
    };
    EXPECT_FALSE(again->proceed());
}

// Cancelling the user data leaves the application not completed. Completing it but cancelling Save
// As sets Completed, while Saved and HasFileName stay false.
TEST_F(EditorTest, CompletionCancelledOrNotSavedLeavesTheWindowUnsaved) {
    auto e = opened();
    fillIn(*e);
    dialogs_.onUserData = [](EditorDialogs::UserData&) { return false; };
    EXPECT_FALSE(e->proceed());
    EXPECT_FALSE(e->doc.state.Completed);
    dialogs_.onUserData = [](EditorDialogs::UserData& r) {
        r.account = "1";
        r.entries = {"1", "2", "3", "4"};
        r.completed = true;
        return true;
    };
    prompt_.choose(QString());  // the save dialog cancelled
    EXPECT_FALSE(e->proceed());
    EXPECT_TRUE(e->doc.state.Completed);
    EXPECT_FALSE(e->doc.state.Saved);
    EXPECT_FALSE(e->doc.state.HasFileName);
    // Yes to "Close ...?" closes.
    prompt_.choose(dir_.filePath("infiles/done"));  // the extension is added
    prompt_.answer(Answer::Yes);
    EXPECT_TRUE(e->proceed());
    EXPECT_TRUE(QFile::exists(dir_.filePath("infiles/done.dca")));
    EXPECT_EQ(e->caption(), QStringLiteral("done.dca"));
}

TEST_F(EditorTest, ClosingAsksOnlyAboutTypedUnsavedChanges) {
    // Nothing typed: closes without a question.
    auto untouched = opened();
    // Nothing has been typed, so mayClose returns true without asking.
    EXPECT_TRUE(untouched->mayClose());
    EXPECT_TRUE(prompt_.shown().empty());

    auto e = opened();
    type(*e, Box::Beneficiary, QStringLiteral("acme"));
    // Cancel keeps the window.
    prompt_.answer(Answer::Cancel);
    EXPECT_FALSE(e->mayClose());
    EXPECT_TRUE(e->doc.state.CancelClose);
    EXPECT_EQ(prompt_.last(), QStringLiteral("Do you want to Save the changes you made to %1?").arg(e->caption()));
    EXPECT_EQ(prompt_.shown().back().buttons, Buttons::YesNoCancel);
    EXPECT_EQ(prompt_.shown().back().title, QStringLiteral("Message"));
    // Yes without a name: Save As; cancelled there, the window stays.
    prompt_.answer(Answer::Yes);
    prompt_.choose(QString());
    EXPECT_FALSE(e->mayClose());
    // Yes and a name: saved, closes.
    prompt_.answer(Answer::Yes);
    prompt_.choose(dir_.filePath("infiles/acme.dca"));
    EXPECT_TRUE(e->mayClose());
    EXPECT_TRUE(QFile::exists(dir_.filePath("infiles/acme.dca")));
    // Saved and typed again: Yes saves under the same name without asking for one.
    type(*e, Box::Beneficiary, QStringLiteral("x"));
    prompt_.answer(Answer::Yes);
    EXPECT_TRUE(e->mayClose());
    QString text;
    ASSERT_TRUE(ReadTextFile(dir_.filePath("infiles/acme.dca"), text));
    EXPECT_TRUE(text.contains(QLatin1String("|019:ACMEX|")));
    // No closes without saving.
    type(*e, Box::Beneficiary, QStringLiteral("y"));
    // No closes without writing, so the file still holds "ACMEX".
    prompt_.answer(Answer::No);
    EXPECT_TRUE(e->mayClose());
    ASSERT_TRUE(ReadTextFile(dir_.filePath("infiles/acme.dca"), text));
    EXPECT_FALSE(text.contains(QLatin1String("ACMEXY")));
}

// A file that is not an application is refused with a critical message. The boxes and caption
// stay, and no file name is taken.
TEST_F(EditorTest, AFileThatIsNotAnApplicationIsRefusedAndTheWindowStaysAsItWas) {
    auto e = opened();
    type(*e, Box::Beneficiary, QStringLiteral("keep"));
    const auto boxes = e->box;
    const QString caption = e->caption();
    QFile bad(dir_.filePath("infiles/notes.dca"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("these are my notes, not an application|");
    bad.close();
    EXPECT_FALSE(e->LoadDoc(bad.fileName(), QStringLiteral("notes.dca")));
    ASSERT_EQ(prompt_.shown().size(), 1u);
    EXPECT_EQ(prompt_.shown()[0].icon, Icon::Critical);
    EXPECT_TRUE(prompt_.last().contains(QLatin1String("is not a documentary credit application file")));
    EXPECT_EQ(e->box, boxes);
    EXPECT_EQ(e->caption(), caption);
    EXPECT_FALSE(e->doc.state.HasFileName);
}

// Values missing from the lists or the database are still shown. "Y" is shown as "YES" and "A" as
// "APPLICANT", and "\r\n" becomes "\n". BY SIGHT PAYMENT selects option 2 with Sight, and choosing
// the option while loading shows no message.
TEST_F(EditorTest, LoadingShowsWhatTheFileSaysEvenWhenTheListsDoNotOfferIt) {
    DCIData d;
    d[0] = QStringLiteral("AP009");  // not in this database
    d[1] = QStringLiteral("ELSEWHERE LTD");
    d[5] = QStringLiteral("CHF");    // not in the parameter file
    d[6] = QStringLiteral("10.00");
    d[40] = QStringLiteral("Y");
    d[46] = QStringLiteral("LINE ONE\r\nLINE TWO: HS CODE 1");
    d[61] = QStringLiteral("BY SIGHT PAYMENT");
    d[70] = QStringLiteral("A");
    d[83] = QStringLiteral("B-1");
    const QString path = dir_.filePath("infiles/other.dca");
    QString error;
    // Writes a record with a fixed time. On failure the error text comes back through the last
    // argument.
    ASSERT_TRUE(writeDocumentFile(path, d, QDateTime(QDate(2026, 1, 2), QTime(3, 4)), false, QStringLiteral("other.dca"),
                                  &error))
        << error.toStdString();

    auto e = opened();
    // Loading replaces the whole record, so this earlier value does not survive into it.
    e->doc.data[84] = QStringLiteral("FROM ANOTHER APPLICATION");
    ASSERT_TRUE(e->LoadDoc(path, QStringLiteral("other.dca")));
    EXPECT_EQ(e->list[List::ApplicantId].text(), QStringLiteral("AP009"));
    EXPECT_EQ(e->list[List::ApplicantName].text(), QStringLiteral("ELSEWHERE LTD"));
    EXPECT_EQ(e->list[List::Currency].text(), QStringLiteral("CHF"));
    EXPECT_EQ(e->list[List::Confirmation].text(), QStringLiteral("YES"));
    EXPECT_EQ(e->list[List::Charges].text(), QStringLiteral("APPLICANT"));
    EXPECT_EQ(e->box[Box::Goods4], QStringLiteral("LINE ONE\nLINE TWO: HS CODE 1"));
    EXPECT_EQ(e->option, 2);
    EXPECT_EQ(e->tenor, 0);
    EXPECT_FALSE(e->usanceEnabled);
    EXPECT_TRUE(prompt_.shown().empty());  // choosing the option on loading asks nothing
    // Nothing of the application shown before stays in the record.
    EXPECT_EQ(e->doc.data[84], QString());
    EXPECT_EQ(e->doc.data[83], QStringLiteral("B-1"));
    // Saved again unchanged, the file says the same.
    e->FillDCIData();
    for (int i : {0, 1, 5, 6, 40, 46, 61, 70, 83}) EXPECT_EQ(e->doc.data[i], d[i]) << i;
}

// The second argument is the active editor's state, or null. Only an untouched editor with 1 as
// the first argument is reused, and every other case shown gets a new window.
TEST(OpenTarget, AnUntouchedActiveEditorIsReusedAnythingElseGetsANewWindow) {
    DCIDocumentState untouched;
    DCIDocumentState typed;
    typed.FormTypedEver = true;
    EXPECT_EQ(openTarget(0, nullptr), OpenTarget::NewWindow);
    EXPECT_EQ(openTarget(1, &untouched), OpenTarget::ActiveEditor);
    EXPECT_EQ(openTarget(1, &typed), OpenTarget::NewWindow);
    EXPECT_EQ(openTarget(2, nullptr), OpenTarget::NewWindow);  // another kind of window is active
}

}  // namespace
