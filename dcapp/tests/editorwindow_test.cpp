// The application editor window DCIfMain and the main window's "New Documentary Credit" and
// "Open Documentary Credit", on the offscreen platform with a real database.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <deque>
#include <functional>
#include <set>

#include "core/AddUPDate.h"
#include "core/Clock.h"
#include "core/RunState.h"
#include "core/ui/MainWindow.h"
#include "core/ui/WindowRegistry.h"
#include "dcapp/EditorWindow.h"
#include "tests/TempProgram.h"

using namespace payments;
using namespace payments::dc;
using payments::testing::ScriptedPrompt;
using payments::testing::TempProgram;

namespace {

// Looks up a descendant by object name and records a non-fatal failure naming the control when
// none is found. The pointer is returned as found. T defaults to QWidget, so a presence check
// needs no type.
template <typename T = QWidget>
T* child(QWidget* parent, const QString& name) {
    T* w = parent->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << "no control " << name.toStdString();
    return w;
}
// Builds the indexed control names the window uses, for example at("DCIin", 3) gives "DCIin_3".
QString at(const char* name, int index) { return QLatin1String(name) + QLatin1Char('_') + QString::number(index); }

// Flushes deferred deletions and pending events five times over, so work posted in one round is
// handled in the next. Sub-windows and timers released with deleteLater are gone before windows or
// counters are checked.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// Delivers a press and a release synchronously through sendEvent, so the widget's key handling has
// finished when this returns.
void key(QWidget* w, int k, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text);
    QApplication::sendEvent(w, &release);
}
// Sends one key per character. The key code is the upper-case character's code when it is below
// 128 (Qt's codes for ASCII letters and digits equal those values), otherwise Key_unknown. The
// text keeps the original case: 'a' goes as Key_A with text "a".
void type(QWidget* w, const QString& text) {
    for (const QChar c : text)
        key(w, c.toUpper().unicode() < 128 ? int{c.toUpper().unicode()} : int{Qt::Key_unknown}, QString(c));
}
// The focus leaves the box for the next control, as Tab does.
void leave(QWidget* w) {
    // Only the event is delivered; the application's focus widget does not change, so the box runs
    // its focus-out handling without any other control gaining focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// Runs the action on the next modal dialog as soon as it shows (the test goes on inside its exec).
void whenModal(std::function<void(QWidget*)> act) {
    // Polls every 5 ms because exec() blocks the test until the dialog closes, and the timer keeps
    // firing inside the dialog's nested event loop. The timer stops and is released before act
    // runs, so a modal opened by act is not caught by the same timer. If no modal ever shows, the
    // timer keeps polling.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

// Dialog hooks handed to directly built editors. pickDate gives out the queued dates in order and
// nullopt once the queue is empty. The four other hooks return false without touching their
// argument.
class NoDialogs final : public EditorDialogs {
public:
    // Dates the next date-picker calls return, front first.
    std::deque<QDate> dates;
    std::optional<QDate> pickDate(const QDate&) override {
        if (dates.empty()) return std::nullopt;
        const QDate d = dates.front();
        dates.pop_front();
        return d;
    }
    bool address(Address&) override { return false; }
    bool freeText(FreeText&) override { return false; }
    bool documents(Documents&) override { return false; }
    bool userData(UserData&) override { return false; }
};

class EditorWindowTest : public ::testing::Test {
protected:
    // Copies the two parameter files from PAYMENTS_DATA_DIR into the temporary program folder; a
    // missing file aborts the test here. It then points the global run state at the temporary
    // database and registers the editor before any window is made.
    void SetUp() override {
        setClock(&clock_);
        for (const char* f : {"DC/dcicombo.par", "DC/document.par"}) {
            QFile in(qEnvironmentVariable("PAYMENTS_DATA_DIR") + QLatin1Char('/') + QLatin1String(f));
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            p_.writeFile(QLatin1String(f), in.readAll());
        }
        runState().DBObject = &p_.db();
        registerDcEditor();
    }
    void TearDown() override {
        // The main window and its deferred deletions are finished before the global database
        // pointer and clock are cleared.
        main_.reset();
        settle();
        runState().DBObject = nullptr;
        setClock(nullptr);
    }
    // Created on first use only, so tests that build a DCIfMain directly run without a main
    // window.
    MainWindow& main() {
        if (!main_) {
            main_ = std::make_unique<MainWindow>(p_.folder(), p_.prompt());
            main_->resize(1280, 770);
            main_->show();
        }
        return *main_;
    }
    // Collects the editors among the main window's open sub-windows. Sub-windows holding any other
    // widget are skipped.
    QList<DCIfMain*> editors() {
        QList<DCIfMain*> out;
        for (QMdiSubWindow* sub : main().openWindows())
            if (auto* e = qobject_cast<DCIfMain*>(sub->widget())) out << e;
        return out;
    }

    // Every date the code reads during a test comes from this fixed moment.
    FixedClock clock_{QDateTime(QDate(2026, 12, 13), QTime(9, 30))};
    TempProgram p_;
    std::unique_ptr<MainWindow> main_;
    // Given to the editors the tests construct themselves; the main window's New and Open are not
    // given it.
    NoDialogs dialogs_;
};

TEST_F(EditorWindowTest, EveryControlIsThereByNameWithItsCaptionAndReachableByKeyboard) {
    DCIfMain w(p_.db(), p_.folder(), &p_.prompt(), nullptr, &dialogs_);
    // Each of the kBoxCount boxes must exist by name; its widget type is not checked.
    for (int i = 0; i < kBoxCount; ++i) child(&w, at("DCIin", i));
    for (int i = 0; i < kListCount; ++i) child<QComboBox>(&w, at("DCIcmb", i));
    const QStringList checks = {"Transferable", "Partial Shipment", "Transshipment", "and beneficiary's draft at"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(child<QCheckBox>(&w, at("DCIchk", i))->text(), checks[i]);
    const QStringList options = {"Negotiation", "Acceptance", "Sight Payment", "Deferred Payment", "Mixed Payment"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(child<QRadioButton>(&w, at("DCIopt", i))->text(), options[i]);
    // A second radio group, separate from the five DCIopt buttons.
    EXPECT_EQ(child<QRadioButton>(&w, "DCIop2_0")->text(), QStringLiteral("Sight"));
    EXPECT_EQ(child<QRadioButton>(&w, "DCIop2_1")->text(), QStringLiteral("Usance"));
    EXPECT_EQ(child<QLabel>(&w, "DCIcot_0")->text(), QStringLiteral("days"));
    EXPECT_EQ(child<QLabel>(&w, "DCIout_31")->text(), QStringLiteral("on Kelvara Bank Limited"));
    EXPECT_EQ(child<QLabel>(&w, "DCItot_8")->text(), QStringLiteral("against the documents detailed herein"));
    child<QLabel>(&w, "DCItot_4");
    child<QLabel>(&w, "DCItot_11");
    QStringList frames;
    // Only titled group boxes are counted, in findChildren's order.
    for (QGroupBox* g : w.findChildren<QGroupBox*>())
        if (!g->title().isEmpty()) frames << g->title();
    EXPECT_EQ(frames, (QStringList{"Applicant", "Beneficiary", "Date and place of expiry of Documentry Credit",
                                   "Payment Details",
                                   "Description of Goods and / or Services (brief description without excessive details)",
                                   "Shipment Detail", "Additional Instructions"}));
    QStringList buttons;
    // The '&' is removed so mnemonics do not affect the comparison. The two "Address" captions
    // belong to DCIcmx_0 and DCIcmx_1.
    for (int i = 0; i < 6; ++i) buttons << child<QPushButton>(&w, at("DCIcmx", i))->text().remove(QLatin1Char('&'));
    buttons << child<QPushButton>(&w, "cmdExit")->text().remove(QLatin1Char('&'));
    EXPECT_EQ(buttons, (QStringList{"Address", "Address", "Documents Required", "Additional Conditions",
                                    "Advise Thru Bank", "Proceed", "Exit"}));

    // Every input has a caption label as buddy or an accessible name.
    std::set<QWidget*> buddies;
    // Labels with a buddy, so a box can be matched either by a label or by its own accessible
    // name.
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->buddy()) buddies.insert(l->buddy());
    for (int i = 0; i < kBoxCount; ++i) {
        QWidget* box = child(&w, at("DCIin", i));
        // The index is streamed so that a failing box is identified.
        EXPECT_TRUE(buddies.count(box) || !box->accessibleName().isEmpty()) << i;
    }
    for (int i = 0; i < kListCount; ++i) EXPECT_FALSE(child(&w, at("DCIcmb", i))->accessibleName().isEmpty()) << i;

    // The mnemonics differ from each other and from the main menu's.
    std::multiset<QChar> letters;
    // Takes the letter after the first '&', lower-cased. A '&' at the very end of a caption adds
    // nothing.
    auto mnemonic = [&](const QString& text) {
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        if (amp >= 0 && amp + 1 < text.size()) letters.insert(text.at(amp + 1).toLower());
    };
    // Calling main() here creates the main window, so the menu bar's letters join the set.
    for (QAction* a : main().menuBar()->actions()) mnemonic(a->text());
    for (QPushButton* b : w.findChildren<QPushButton*>()) mnemonic(b->text());
    for (QLabel* l : w.findChildren<QLabel*>()) mnemonic(l->text());
    // Check boxes and radio buttons; push buttons were counted above and are excluded to avoid
    // counting them twice.
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
        if (!qobject_cast<QPushButton*>(b)) mnemonic(b->text());
    // Each letter must occur once across the menu and all controls. Two captions "&Proceed" and
    // "&Print" would both add 'p' and fail here.
    for (const QChar c : letters) EXPECT_EQ(letters.count(c), 1u) << QString(c).toStdString();

    // It fits a 1280x800 screen; the rest scrolls.
    EXPECT_LE(w.sizeHint().width(), 1240);
    // The window's size hint is kept within 1240x700, inside a 1280x800 screen with room for the
    // main window's frame and menu.
    EXPECT_LE(w.sizeHint().height(), 700);

    // Tab goes through the frames top to bottom, left to right.
    w.show();
    QStringList chain;
    QWidget* f = child(&w, "DCIcmb_0");
    // Walks the focus chain from DCIcmb_0 and keeps the first 12 distinct widgets that are named,
    // take Tab focus and are visible. The 200-step limit ends the walk because the chain is
    // circular.
    for (int i = 0; i < 200 && chain.size() < 12; ++i, f = f->nextInFocusChain())
        if (f->focusPolicy() & Qt::TabFocus && f->isVisibleTo(&w) && !f->objectName().isEmpty() &&
            !chain.contains(f->objectName()))
            chain << f->objectName();
    EXPECT_EQ(chain, (QStringList{"DCIcmb_0", "DCIcmb_1", "DCIcmx_0", "DCIin_5", "DCIcmx_1", "DCIin_3", "DCIin_4",
                                  "DCIcmb_4", "DCIin_6", "DCIin_7", "DCIcmb_5", "DCIopt_0"}));
}

TEST_F(EditorWindowTest, KeysGoThroughTheEditorAndLeavingABoxFormatsIt) {
    DCIfMain w(p_.db(), p_.folder(), &p_.prompt(), nullptr, &dialogs_);
    w.show();
    auto* beneficiary = child<QLineEdit>(&w, "DCIin_5");
    // Lower case becomes upper case, and '|' and '`' are dropped. '|' is the separator of the
    // document file, as record_test shows.
    type(beneficiary, QStringLiteral("a|b`c"));
    EXPECT_EQ(beneficiary->text(), QStringLiteral("ABC"));
    // Typing into any box marks the form as typed, the mark that later decides whether an editor
    // may be reused.
    EXPECT_TRUE(w.FormTypedEver());

    auto* amount = child<QLineEdit>(&w, "DCIin_6");
    // The 'x' is refused with exactly one beep; the digits and the point stay.
    type(amount, QStringLiteral("43x21.5"));
    EXPECT_EQ(amount->text(), QStringLiteral("4321.5"));
    EXPECT_EQ(p_.prompt().beeps, 1);
    leave(amount);
    // Leaving the box formats the amount to two decimals: "4321.5" becomes "4321.50".
    EXPECT_EQ(amount->text(), QStringLiteral("4321.50"));
    amount->clear();
    // Thirteen digits get past typing but are refused on leaving; the box is emptied with the
    // SWIFT message.
    type(amount, QStringLiteral("1234567890123"));
    leave(amount);
    EXPECT_EQ(p_.prompt().last(), QStringLiteral("Exceed permitted characters in SWIFT message"));
    EXPECT_EQ(amount->text(), QString());

    // A date box opens the picker on a key; Delete empties it; nothing is pasted into it.
    auto* shipment = child<QLineEdit>(&w, "DCIin_1");
    dialogs_.dates = {QDate(2027, 1, 1)};
    // Any key opens the picker. The queued date replaces the text, so the typed "1" itself never
    // appears.
    type(shipment, QStringLiteral("1"));
    EXPECT_EQ(shipment->text(), QStringLiteral("1 Jan 2027"));
    leave(shipment);
    // Leaving the shipment box fills DCIin_3 with the following day: 1 Jan 2027 gives 2 Jan 2027.
    EXPECT_EQ(child<QLineEdit>(&w, "DCIin_3")->text(), QStringLiteral("2 Jan 2027"));
    // Ctrl+V with its control-character text leaves the date as it was.
    key(shipment, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(shipment->text(), QStringLiteral("1 Jan 2027"));
    key(shipment, Qt::Key_Delete, QString());
    EXPECT_EQ(shipment->text(), QString());

    // Four lines at most in the last goods line.
    auto* goods = child<QPlainTextEdit>(&w, "DCIin_10");
    // Typing 'a' gives "A". Only three of the four Returns are accepted, which makes four lines;
    // the fourth is refused with the message.
    type(goods, QStringLiteral("a"));
    for (int i = 0; i < 4; ++i) key(goods, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(goods->toPlainText(), QStringLiteral("A\n\n\n"));
    EXPECT_EQ(p_.prompt().last(), QStringLiteral("Only 4 Lines Allowed to Describe Goods"));
}

TEST_F(EditorWindowTest, OptionsShowAndHideTheTenorAndApplicantsComeFromTheDatabaseByBoundValues) {
    // An identifier with a quote neither breaks nor changes the look-ups.
    p_.db().exec(QStringLiteral("INSERT INTO Applicant (ApplicantID, ApplicantName, ApplicantAddress1, ApplicantAddress2, "
                                "ApplicantAddress3) VALUES (?, ?, ?, NULL, ?)"),
                 {QStringLiteral("AP'3"), QStringLiteral("O'NEIL & CO"), QStringLiteral("1 QUOTE ROW"),
                  QStringLiteral("ALDMOUTH")});
    p_.db().exec(QStringLiteral("INSERT INTO ApplicantAccounts (ApplicantID, AccountNumber) VALUES (?, ?)"),
                 {QStringLiteral("AP'3"), QStringLiteral("109900077777")});
    // The window is built after the inserts, so its lists include AP'3.
    DCIfMain w(p_.db(), p_.folder(), &p_.prompt(), nullptr, &dialogs_);
    w.show();
    auto* ids = child<QComboBox>(&w, "DCIcmb_0");
    auto* names = child<QComboBox>(&w, "DCIcmb_1");
    // Before any choice, the window shows the address of the applicant that comes first in the
    // test database.
    EXPECT_EQ(w.editor().doc.data[2], QStringLiteral("12 Quay Street"));  // the first applicant's address
    const int item = ids->findText(QStringLiteral("AP'3"));
    ASSERT_GE(item, 0);
    ids->setCurrentIndex(item);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user's pick
    // would emit it.
    emit ids->activated(item);
    EXPECT_EQ(names->currentText(), QStringLiteral("O'NEIL & CO"));
    EXPECT_EQ(w.editor().doc.data[2], QStringLiteral("1 QUOTE ROW"));
    // The NULL address line arrives as an empty string.
    EXPECT_EQ(w.editor().doc.data[3], QString());
    EXPECT_EQ(w.editor().doc.data[4], QStringLiteral("ALDMOUTH"));
    // The keyboard chooses as the mouse does.
    auto* currency = child<QComboBox>(&w, "DCIcmb_4");
    currency->setFocus();
    // The arrow key and then a letter change the editor's currency value, not just the list: Down
    // gives GBP and 'i' jumps to INR.
    key(currency, Qt::Key_Down, QString());
    EXPECT_EQ(w.editor().list[List::Currency].text(), QStringLiteral("GBP"));
    key(currency, Qt::Key_I, QStringLiteral("i"));
    EXPECT_EQ(w.editor().list[List::Currency].text(), QStringLiteral("INR"));
    EXPECT_EQ(currency->currentText(), QStringLiteral("INR"));
    ApplicantTable table(p_.db(), p_.prompt());
    EXPECT_EQ(table.accounts(QStringLiteral("AP'3")), QStringList{"109900077777"});
    // An identifier shaped like an always-true condition returns no rows, so the text is matched
    // only as a value.
    EXPECT_EQ(table.accounts(QStringLiteral("AP' OR '1'='1")), QStringList());
    // None of the look-ups showed a message.
    EXPECT_TRUE(p_.prompt().shown().empty());

    auto* days = child<QLineEdit>(&w, "DCIin_8");
    // Choosing Negotiation checks the draft box DCIchk_3.
    child<QRadioButton>(&w, "DCIopt_0")->click();
    EXPECT_TRUE(child<QCheckBox>(&w, "DCIchk_3")->isChecked());
    // Usance shows both the days box and its "days" caption.
    child<QRadioButton>(&w, "DCIop2_1")->click();
    EXPECT_TRUE(days->isVisible());
    EXPECT_TRUE(child(&w, "DCIcot_0")->isVisible());
    type(days, QStringLiteral("30"));
    // Sight Payment hides the days box and empties the "30" typed into it. It forces Sight and
    // disables both Usance and the draft box.
    child<QRadioButton>(&w, "DCIopt_2")->click();  // Sight Payment
    EXPECT_FALSE(days->isVisible());
    EXPECT_EQ(days->text(), QString());
    EXPECT_TRUE(child<QRadioButton>(&w, "DCIop2_0")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(&w, "DCIop2_1")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(&w, "DCIchk_3")->isEnabled());
    // Going back to Negotiation leaves both tenor buttons unchecked, so a tenor has to be chosen
    // again.
    child<QRadioButton>(&w, "DCIopt_0")->click();
    EXPECT_FALSE(child<QRadioButton>(&w, "DCIop2_0")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(&w, "DCIop2_1")->isChecked());
    child<QRadioButton>(&w, "DCIop2_1")->click();  // Usance shows the tenor again
    EXPECT_TRUE(days->isVisible());
}

TEST_F(EditorWindowTest, NewAndOpenFromTheMainWindowReuseAnUntouchedEditorOnly) {
    // The global counter of open documents; a new window's title number is one above its value.
    const int before = openDocuments().count();
    main().entry(QStringLiteral("DCNew"))->trigger();
    ASSERT_EQ(editors().size(), 1);
    DCIfMain* first = editors()[0];
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Document %1").arg(before + 1));
    EXPECT_EQ(openDocuments().count(), before + 1);

    // An application file to open.
    DCIData d;
    // Field 0 is the applicant id and field 19 the beneficiary name, which the editor shows in
    // DCIin_5.
    d[0] = QStringLiteral("AP002");
    d[19] = QStringLiteral("FIRST FILE");
    const QString one = p_.path(QStringLiteral("infiles/one.dca"));
    const QString two = p_.path(QStringLiteral("infiles/two.dca"));
    // The fourth argument is the completed flag: one.dca is saved as not completed and two.dca as
    // completed.
    ASSERT_TRUE(writeDocumentFile(one, d, payments::clock().now(), false, QStringLiteral("one.dca"), nullptr));
    d[19] = QStringLiteral("SECOND FILE");
    ASSERT_TRUE(writeDocumentFile(two, d, payments::clock().now(), true, QStringLiteral("two.dca"), nullptr));

    // Cancelling the dialog ends quietly.
    p_.prompt().choose(QString());
    main().entry(QStringLiteral("DCOpen"))->trigger();
    EXPECT_EQ(editors().size(), 1);
    ASSERT_EQ(p_.prompt().dialogs.size(), 1);
    // The prompt records the request as title, folder, filter description and pattern, separated
    // by '|'.
    EXPECT_EQ(p_.prompt().dialogs[0], QStringLiteral("Open Documentary Credit|%1|DC Application Files (*.dca)|*.dca")
                                          .arg(p_.path(QStringLiteral("infiles"))));
    EXPECT_TRUE(p_.prompt().shown().empty());

    // The untouched active editor takes the file, and the next one too.
    p_.prompt().choose(one);
    main().entry(QStringLiteral("DCOpen"))->trigger();
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("one.dca"));
    EXPECT_EQ(child<QLineEdit>(first, "DCIin_5")->text(), QStringLiteral("FIRST FILE"));
    EXPECT_EQ(child<QComboBox>(first, "DCIcmb_0")->currentText(), QStringLiteral("AP002"));
    // Loading a file did not mark the editor as typed, so the second file goes into the same
    // window.
    p_.prompt().choose(two);
    main().entry(QStringLiteral("DCOpen"))->trigger();
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("two.dca"));
    // The completed flag comes from the file's header.
    EXPECT_TRUE(first->editor().doc.state.Completed);

    // After a key a second window opens.
    type(child(first, "DCIin_4"), QStringLiteral("x"));
    p_.prompt().choose(one);
    main().entry(QStringLiteral("DCOpen"))->trigger();
    ASSERT_EQ(editors().size(), 2);
    DCIfMain* second = qobject_cast<DCIfMain*>(main().mdiArea()->currentSubWindow()->widget());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->windowTitle(), QStringLiteral("one.dca"));

    // Another kind of window active: a new editor, never that window.
    auto* other = new QWidget;
    other->setObjectName(QStringLiteral("SomeOtherWindow"));
    main().showChildWindow(other);
    p_.prompt().choose(two);
    main().entry(QStringLiteral("DCOpen"))->trigger();
    EXPECT_EQ(editors().size(), 3);

    // A file that is not an application: refused, no window changes or opens.
    const QString bad = p_.writeFile(QStringLiteral("infiles/bad.dca"), "not an application|");
    // The untouched, loaded editor is made active again, so the refusal is shown to leave it as it
    // was.
    main().mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second->parentWidget()));
    p_.prompt().choose(bad);
    main().entry(QStringLiteral("DCOpen"))->trigger();
    EXPECT_EQ(editors().size(), 3);
    EXPECT_EQ(second->windowTitle(), QStringLiteral("one.dca"));
    EXPECT_TRUE(p_.prompt().last().contains(QLatin1String("is not a documentary credit application file")));

    // Closing the untouched ones asks nothing; the counter drops with each.
    p_.prompt().clear();
    const int open = openDocuments().count();
    for (DCIfMain* e : editors())
        if (e != first) closeWindow(e);
    settle();
    EXPECT_EQ(editors().size(), 1);
    // The two closed editors each lower the counter by one.
    EXPECT_EQ(openDocuments().count(), open - 2);
    EXPECT_TRUE(p_.prompt().shown().empty());
}

TEST_F(EditorWindowTest, ClosingATypedEditorAsksAndCancelKeepsItAndTheProgram) {
    main().entry(QStringLiteral("DCNew"))->trigger();
    DCIfMain* e = editors().value(0);
    ASSERT_NE(e, nullptr);
    type(child(e, "DCIin_5"), QStringLiteral("acme"));
    bool closed = false;
    // Records whether the main window reports that it closed.
    QObject::connect(&main(), &MainWindow::closed, [&] { closed = true; });

    // The close box and the main window both ask; Cancel keeps the window and the program.
    p_.prompt().answer(Answer::Cancel);
    // The parent widget is the MDI sub-window, so this is the window's own close box.
    e->parentWidget()->close();
    settle();
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(p_.prompt().last(), QStringLiteral("Do you want to Save the changes you made to %1?").arg(e->windowTitle()));
    p_.prompt().answer(Answer::Cancel);
    // Closing the main window also asks, and Cancel keeps both the editor and the program.
    main().close();
    settle();
    EXPECT_FALSE(closed);
    EXPECT_EQ(editors().size(), 1);
    // "&Exit" and No: it goes without saving.
    const int open = openDocuments().count();
    // No closes the window without saving, so the counter drops by one and no file is written to
    // infiles.
    p_.prompt().answer(Answer::No);
    child<QPushButton>(e, "cmdExit")->click();
    settle();
    EXPECT_TRUE(editors().isEmpty());
    EXPECT_EQ(openDocuments().count(), open - 1);
    EXPECT_TRUE(QDir(p_.path(QStringLiteral("infiles"))).entryList(QDir::Files).isEmpty());
    // With no editor left, nothing is asked and the main window closes.
    main().close();
    EXPECT_TRUE(closed);
}

// As a user at the desk: a new application filled in through the window and its real dialogs,
// completed and saved, then opened again.
TEST_F(EditorWindowTest, AnApplicationFilledInCompletedSavedAndReopenedIsUnchanged) {
    // These rights enable "DCNew"; the assertion after it relies on that.
    main().applyRights(QStringLiteral("DC_Op"), QString());
    ASSERT_TRUE(main().entry(QStringLiteral("DCNew"))->isEnabled());
    main().entry(QStringLiteral("DCNew"))->trigger();
    DCIfMain* e = editors().value(0);
    ASSERT_NE(e, nullptr);
    ScriptedPrompt& prompt = p_.prompt();

    auto* ids = child<QComboBox>(e, "DCIcmb_0");
    // Index 1 picks the second applicant; activated is emitted by hand as above.
    ids->setCurrentIndex(1);
    emit ids->activated(1);
    type(child(e, "DCIin_5"), QStringLiteral("harbour exports pte ltd"));

    // The beneficiary's address through DCIf2.
    whenModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("DCIf2"));
        EXPECT_TRUE(dialog->windowTitle().endsWith(QLatin1String(" - Enter Beneficiary Address")));
        type(dialog->findChild<QLineEdit*>(QStringLiteral("DCIin_0")), QStringLiteral("1 harbour road"));
        type(dialog->findChild<QLineEdit*>(QStringLiteral("DCIin_2")), QStringLiteral("singapore"));
        dialog->findChild<QPushButton*>(QStringLiteral("DCIcmd_0"))->click();
    });
    // Opens the beneficiary's address dialog that the whenModal action above fills and confirms.
    child<QPushButton>(e, "DCIcmx_1")->click();
    EXPECT_EQ(e->editor().doc.data[20], QStringLiteral("1 HARBOUR ROAD"));

    // The dates through frmDate.
    auto pick = [](int day, const char* month, int year) {
        whenModal([=](QWidget* dialog) {
            EXPECT_EQ(dialog->objectName(), QStringLiteral("frmDate"));
            dialog->findChild<QComboBox*>(QStringLiteral("cmbDate_0"))->setCurrentText(QString::number(day));
            dialog->findChild<QComboBox*>(QStringLiteral("cmbDate_1"))->setCurrentText(QLatin1String(month));
            dialog->findChild<QComboBox*>(QStringLiteral("cmbDate_2"))->setCurrentText(QString::number(year));
            dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        });
    };
    pick(15, "Jan", 2027);
    // A key opens the picker, as the second test shows.
    type(child(e, "DCIin_1"), QStringLiteral(" "));
    leave(child(e, "DCIin_1"));
    pick(30, "Jan", 2027);
    type(child(e, "DCIin_3"), QStringLiteral(" "));
    leave(child(e, "DCIin_3"));
    EXPECT_EQ(child<QLineEdit>(e, "DCIin_3")->text(), QStringLiteral("30 Jan 2027"));
    // The expiry minus the shipment date gives the days shown: 30 Jan 2027 less 15 Jan 2027 is 15.
    EXPECT_TRUE(child<QLabel>(e, "DCItot_11")->text().contains(QLatin1String("(15) days")));

    type(child(e, "DCIin_6"), QStringLiteral("25000"));
    leave(child(e, "DCIin_6"));
    type(child(e, "DCIin_12"), QStringLiteral(" 8471.30"));
    child<QRadioButton>(e, "DCIopt_0")->click();
    child<QRadioButton>(e, "DCIop2_1")->click();
    type(child(e, "DCIin_8"), QStringLiteral("60"));
    child<QCheckBox>(e, "DCIchk_1")->click();

    // The documents created from the parameter file in DCIf5.
    whenModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("DCIf5"));
        dialog->findChild<QComboBox*>(QStringLiteral("DCIcmb_6"))->setCurrentText(QStringLiteral("CIF"));
        type(dialog->findChild<QLineEdit*>(QStringLiteral("DCIinc_0")), QStringLiteral("3"));
        type(dialog->findChild<QLineEdit*>(QStringLiteral("DCIinc_1")), QStringLiteral("pi/118"));
        type(dialog->findChild<QLineEdit*>(QStringLiteral("DCIinc_2")), QStringLiteral("7"));
        dialog->findChild<QPushButton*>(QStringLiteral("DCIcmx_0"))->click();
        EXPECT_TRUE(dialog->findChild<QPlainTextEdit*>(QStringLiteral("DCIinx"))->toPlainText().contains(
            QLatin1String("3 ORIGINALS")));
        dialog->findChild<QPushButton*>(QStringLiteral("DCIcmd_0"))->click();
    });
    child<QPushButton>(e, "DCIcmx_2")->click();
    EXPECT_TRUE(e->editor().doc.data[54].contains(QLatin1String("SIGNED COMMERCIAL INVOICE IN 3 ORIGINALS")));
    // The trade term chosen in the dialog is carried back to the editor's own list.
    EXPECT_EQ(child<QComboBox>(e, "DCIcmb_6")->currentText(), QStringLiteral("CIF"));

    // "&Proceed": the user data in DCIf4, then the save dialog.
    whenModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("DCIf4"));
        // The account list is primed with the account of the applicant chosen above.
        EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("DCIcmb_0"))->currentText(), QStringLiteral("104500033333"));
        const char* entries[4] = {"BTT-7", "MARY POOLE", "555 0101", "555 0102"};
        for (int i = 0; i < 4; ++i) type(dialog->findChild<QLineEdit*>(at("DCIin", i)), QLatin1String(entries[i]));
        dialog->findChild<QPushButton*>(QStringLiteral("DCIcmd_0"))->click();
    });
    const QString path = p_.path(QStringLiteral("infiles/appl01.dca"));
    // The file name and the No answer are queued for "&Proceed". The history is cleared so texts()
    // holds only the messages of this click.
    prompt.choose(path);
    prompt.answer(Answer::No);
    prompt.clear();
    child<QPushButton>(e, "DCIcmx_5")->click();
    // The hint about the file name comes first. Then the completion question, answered No, keeps
    // the window open.
    EXPECT_EQ(prompt.texts(), (QStringList{"Saving the file in specific name will be helpful to retrieve the same for "
                                           "future use.",
                                           "DC Application Completed! Close appl01.dca?"}));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(e->windowTitle(), QStringLiteral("appl01.dca"));

    // What the window showed, control by control.
    auto snapshot = [](DCIfMain* w) {
        QStringList out;
        for (QLineEdit* l : w->findChildren<QLineEdit*>())
            if (l->objectName().startsWith(QLatin1String("DCIin_"))) out << l->objectName() + "=" + l->text();
        out << "DCIin_10=" + w->findChild<QPlainTextEdit*>(QStringLiteral("DCIin_10"))->toPlainText();
        for (QComboBox* c : w->findChildren<QComboBox*>())
            if (c->objectName().startsWith(QLatin1String("DCIcmb_"))) out << c->objectName() + "=" + c->currentText();
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->isCheckable()) out << b->objectName() + (b->isChecked() ? "=on" : "=off") + (b->isEnabled() ? "" : " disabled");
        out << "DCItot_11=" + w->findChild<QLabel*>(QStringLiteral("DCItot_11"))->text();
        out.sort();
        return out;
    };
    const QStringList shown = snapshot(e);
    // The window was saved, so closing it asks nothing.
    closeWindow(e);  // saved: nothing asked
    settle();
    EXPECT_TRUE(editors().isEmpty());

    prompt.choose(path);
    main().entry(QStringLiteral("DCOpen"))->trigger();
    DCIfMain* again = editors().value(0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->windowTitle(), QStringLiteral("appl01.dca"));
    EXPECT_TRUE(again->editor().doc.state.Completed);
    // Both lists are compared as joined strings, so a failure prints every differing control.
    EXPECT_EQ(snapshot(again).join(QLatin1Char('\n')).toStdString(), shown.join(QLatin1Char('\n')).toStdString());
    // Still the two messages from "&Proceed"; closing and opening again added none.
    EXPECT_EQ(prompt.texts().size(), 2);  // nothing more was said
}

}  // namespace
