// The core windows on the offscreen platform, driven by object name.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <functional>

#include "core/AddUPDate.h"
#include "core/Clock.h"
#include "core/RunState.h"
#include "core/ui/ControlPanels.h"
#include "core/ui/LoginWindow.h"
#include "core/ui/MainWindow.h"
#include "core/Password.h"
#include "core/ui/Register.h"
#include "core/ui/Rights.h"
#include "core/ui/StartWindow.h"
#include "core/ui/Timings.h"
#include "core/ui/UserWindows.h"
#include "core/ui/WindowRegistry.h"
#include "tests/TempProgram.h"

using namespace payments;
using payments::testing::TempProgram;

namespace {

// Polls done and pumps the event loop in 20 ms slices with a 2 ms sleep between them, so
// timer-driven windows can advance. Returns false once more than ms milliseconds pass, so callers
// can ASSERT on a timeout instead of hanging.
bool waitUntil(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// Closing a window can post further deferred deletes and events, so this flushes both five times
// over. Afterwards, closed subwindows no longer appear in openWindows.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// Only a key press is sent, synchronously and with no release; the windows here react to the press
// of Return.
void pressEnter(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Aims at the widget's centre, with the global position mapped from it, and delivers the event
// synchronously, so the handler has finished when this returns.
void mouse(QWidget* w, QEvent::Type type) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void click(QWidget* w) { mouse(w, QEvent::MouseButtonPress); }
// The double click event is sent on its own, without the press and release a real mouse would send
// before it.
void doubleClick(QWidget* w) { mouse(w, QEvent::MouseButtonDblClick); }

// Looks up a descendant by type and object name. When none matches, it records a non-fatal failure
// naming the control and still returns the null pointer.
template <typename T = QWidget>
T* child(QWidget* parent, const char* name) {
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << "no control " << name;
    return w;
}

// The login window is a top-level widget rather than an MDI child, so it is looked up among
// top-level widgets by object name. Hidden instances are skipped, so null means no login window is
// showing.
FormLogin* visibleLogin() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FormLogin") && w->isVisible()) return static_cast<FormLogin*>(w);
    return nullptr;
}

// Object names of the widgets inside the main window's subwindows, in the order openWindows
// returns them.
QStringList subWindowNames(MainWindow& w) {
    QStringList out;
    for (QMdiSubWindow* sub : w.openWindows()) out << sub->widget()->objectName();
    return out;
}

// Only switched entries are checked, so entries that stay enabled whatever the login do not affect
// the comparison.
QSet<QString> enabledSwitched(MainWindow& w) {
    QSet<QString> on;
    for (const QString& name : switchedEntries())
        if (w.entry(name)->isEnabled()) on << name;
    return on;
}

class Windows : public ::testing::Test {
protected:
    // RunState is global, so each test starts from a fresh one. The short timings keep the splash,
    // login animation and other timer steps well inside waitUntil's limit.
    void SetUp() override {
        registerCoreWindows();
        uiTimings() = UiTimings{5, 5, 5};
        runState() = RunState{};
    }
    // Flushes pending deletions before resetting RunState, so the next test starts from an empty
    // state.
    void TearDown() override {
        settle();
        runState() = RunState{};
    }
};

// A main window over a temporary program folder, loaded, with the login window open.
struct Started {
    TempProgram p;
    // Declared after p so that the program folder exists when the window is built. Members are
    // destroyed in reverse order, so the window goes before the folder.
    MainWindow w{p.folder(), p.prompt()};
    Started() {
        w.show();
        // formLoad runs only after show, and it leaves the login window open over the main window.
        w.formLoad();
    }
    // Types into the visible login window and clicks Ok. ASSERT_NE inside this void helper only
    // returns from the helper, so the calling test carries on.
    void login(const QString& user, const QString& pass) {
        FormLogin* form = visibleLogin();
        ASSERT_NE(form, nullptr);
        child<QLineEdit>(form, "txtUserName")->setText(user);
        child<QLineEdit>(form, "txtPass")->setText(pass);
        child<QPushButton>(form, "CommandOk")->click();
    }
};

}  // namespace

TEST_F(Windows, SplashHidesItsPicturesThenHandsOverToTheMainWindow) {
    // With a 40 ms first step and a 400 ms second step, the pictures hide well before the
    // hand-over callback runs.
    uiTimings() = UiTimings{40, 400, 5};
    bool handedOver = false;
    bool picturesHidden = false;
    // A QPointer becomes null once the WA_DeleteOnClose window is deleted, which the last wait
    // relies on. The callback captures it by reference, so it reads the live window.
    QPointer<StartWindow> start;
    start = new StartWindow([&] {
        handedOver = true;
        // Records the picture state at the moment of hand-over, not when the test checks it later.
        picturesHidden = start->pictureFrame()->isHidden();
    });
    start->setAttribute(Qt::WA_DeleteOnClose);
    EXPECT_EQ(start->windowTitle(), QStringLiteral("Revozuvur Ivova"));
    EXPECT_EQ(child<QLabel>(start, "lblVersion")->text(), QStringLiteral("Version 2.0.8"));
    for (const char* label : {"lblBankName", "lblSlogan", "lblAddress", "lblProductTitle"})
        EXPECT_FALSE(child<QLabel>(start, label)->text().isEmpty()) << label;
    start->show();
    EXPECT_TRUE(start->pictureFrame()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return start->pictureFrame()->isHidden(); }));
    EXPECT_FALSE(handedOver);  // the second timer is still running
    ASSERT_TRUE(waitUntil([&] { return handedOver; }));
    EXPECT_TRUE(picturesHidden);
    EXPECT_TRUE(waitUntil([&] { return start.isNull(); }));  // closed and gone
}

TEST_F(Windows, MainWindowMenusAndTheSignedOffStateAfterLoad) {
    // The clock is set before Started so that formLoad takes SystemDate from it. It is cleared
    // afterwards so that fixed is no longer referenced when it leaves scope.
    FixedClock fixed(QDateTime(QDate(2015, 2, 13), QTime(9, 30)));
    setClock(&fixed);
    Started s;
    setClock(nullptr);
    MainWindow& w = s.w;
    EXPECT_EQ(w.objectName(), QStringLiteral("MDIForm1"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Main Menue"));
    struct Entry {
        const char* name;
        const char* caption;
    };
    // Object names and captions as they stand. SignIn carries the caption Exit, and
    // FromSpecifiedFormatt and FromSpecifiedFormat are separate entries.
    const Entry entries[] = {
        {"LogIn", "&File"},
        {"SignOff", "Sign Off"},
        {"SignIn", "Exit"},
        {"Teachers", "&Payee"},
        {"AddNew", "&Add New Payee"},
        {"Modify", "&Modify / Delete Payee"},
        {"TransferData", "&Transfer Payee Data"},
        {"Upload", "&Upload"},
        {"FromSpecifiedFormatt", "&Template Based Payments"},
        {"FromSpecifiedFormat", "&Update from file"},
        {"SpPayment", "&Manual Update"},
        {"UPSpEntry", "&Select Updated Templates"},
        {"FromCustomerFormat", "&Slip Formated text file"},
        {"Download", "&Download"},
        {"Auth", "&Authorization"},
        {"DownFile", "&Create Dispatch File"},
        {"Reports", "&Reports"},
        {"CustDet", "&Templates Data"},
        {"DCUpload", "Documentary Credit"},
        {"DCNew", "New Documentary Credit"},
        {"DCOpen", "Open Documentary Credit"},
        {"ViewAuth", "&View/Print"},
        {"DCDispathFile", "&Authorization"},
        {"ConPanels", "&Control Panels"},
        {"ITAdmin", "ITAdmin"},
        {"Users", "Users"},
        {"About", "&About"},
        {"Aboutus", "&About Us"},
    };
    for (const Entry& e : entries) {
        QAction* a = w.findChild<QAction*>(QString::fromLatin1(e.name));
        ASSERT_NE(a, nullptr) << e.name;
        EXPECT_EQ(a->text(), QString::fromLatin1(e.caption)) << e.name;
    }
    // "aa" is a separator entry, and entry returns it like any other.
    ASSERT_NE(w.entry("aa"), nullptr);
    EXPECT_TRUE(w.entry("aa")->isSeparator());

    // Signed off: every switched entry, "Sign Off" and "Exit" disabled; the menus stay usable.
    EXPECT_TRUE(enabledSwitched(w).isEmpty());
    EXPECT_FALSE(w.entry("SignOff")->isEnabled());
    EXPECT_FALSE(w.entry("SignIn")->isEnabled());
    // These menu headers, About entries and Control Panels stay enabled with nobody signed in.
    for (const char* always : {"LogIn", "Teachers", "FromSpecifiedFormatt", "About", "Aboutus", "ConPanels"})
        EXPECT_TRUE(w.entry(always)->isEnabled()) << always;

    EXPECT_NE(visibleLogin(), nullptr);
    // Loading creates the down folder under the program folder and fills RunState with the
    // window's database, its password and the clock's date.
    EXPECT_TRUE(QFileInfo(s.p.folder().downFolder()).isDir());
    EXPECT_EQ(runState().DBObject, w.db());
    EXPECT_EQ(runState().DBPassword, QStringLiteral("wqpzt"));
    EXPECT_EQ(runState().SystemDate, QDate(2015, 2, 13));
    // A normal load shows no prompt; if one appears, the last text is printed to explain the
    // failure.
    EXPECT_TRUE(s.p.prompt().shown().empty()) << s.p.prompt().last().toStdString();
}

// Without its marker file the program cannot connect: the failure is shown, and the load still
// ends with the login window over signed-off menus; a login then fails with the database's message.
TEST_F(Windows, LoadWithoutADatabaseStillShowsTheLoginWindow) {
    TempProgram p;
    // Removing this file is enough to make the connection fail during formLoad.
    QFile::remove(p.path(QStringLiteral("ODBC.txt")));
    MainWindow w(p.folder(), p.prompt());
    w.show();
    w.formLoad();
    // Exactly one prompt appears, the connection error, and the load still goes on to open the
    // login window.
    ASSERT_EQ(p.prompt().shown().size(), 1U);
    EXPECT_TRUE(p.prompt().last().startsWith(QStringLiteral("Error "))) << p.prompt().last().toStdString();
    EXPECT_NE(visibleLogin(), nullptr);
    EXPECT_TRUE(enabledSwitched(w).isEmpty());
    EXPECT_FALSE(w.entry("SignIn")->isEnabled());
    FormLogin* form = visibleLogin();
    child<QLineEdit>(form, "txtUserName")->setText("ITAdmin");
    child<QLineEdit>(form, "txtPass")->setText("509271");
    child<QPushButton>(form, "CommandOk")->click();
    // With no connection, the login reports an error from the database instead of a login failure,
    // and it leaves nobody signed in.
    EXPECT_TRUE(p.prompt().last().startsWith(QStringLiteral("Error 3709"))) << p.prompt().last().toStdString();
    EXPECT_TRUE(runState().LoginUser.isEmpty());
    EXPECT_TRUE(enabledSwitched(w).isEmpty());
    EXPECT_EQ(visibleLogin(), form);
}

TEST_F(Windows, LoginWindowFailsThenLogsInAndAppliesTheRights) {
    Started s;
    MainWindow& w = s.w;
    FormLogin* form = visibleLogin();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("User Login"));
    EXPECT_EQ(child<QLineEdit>(form, "txtPass")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QPushButton>(form, "CommandOk")->text(), QStringLiteral("&Ok"));

    // Enter moves from the name to the password to the Ok button.
    pressEnter(child<QLineEdit>(form, "txtUserName"));
    EXPECT_EQ(form->focusWidget(), child<QWidget>(form, "txtPass"));
    pressEnter(child<QLineEdit>(form, "txtPass"));
    EXPECT_EQ(form->focusWidget(), child<QWidget>(form, "CommandOk"));

    // A password that matches no stored one fails. Both boxes are cleared and the same window
    // stays up; Exit is enabled while Sign Off is not.
    s.login("ITAdmin", "' OR '1'='1");
    EXPECT_EQ(s.p.prompt().last(), QStringLiteral("Login Fail..........."));
    EXPECT_TRUE(w.entry("SignIn")->isEnabled());
    EXPECT_FALSE(w.entry("SignOff")->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(form, "txtUserName")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(form, "txtPass")->text().isEmpty());
    EXPECT_EQ(visibleLogin(), form);
    EXPECT_TRUE(enabledSwitched(w).isEmpty());

    // ITAdmin gets every switched entry, ITAdmin included. By the rights rule only the All level
    // gets that, so this user's level is All.
    s.login("ITAdmin", "509271");
    EXPECT_EQ(visibleLogin(), nullptr);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Main Menu    Login User--ITAdmin"));
    EXPECT_EQ(enabledSwitched(w), QSet<QString>(switchedEntries().begin(), switchedEntries().end()));
    EXPECT_TRUE(w.entry("SignOff")->isEnabled());
    EXPECT_TRUE(w.entry("SignIn")->isEnabled());  // closing the login window enables Exit again
    // A login animation window is created as a child of the main window and deletes itself after a
    // short time, which the QPointer wait observes.
    auto* animation = w.findChild<FormLoginAVI*>();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(child<QLabel>(animation, "Label1")->text(), QStringLiteral("Login in Progrss..........."));
    QPointer<FormLoginAVI> gone(animation);
    EXPECT_TRUE(waitUntil([&] { return gone.isNull(); }));
}

TEST_F(Windows, EverySeededUserGetsTheEntriesOfItsLevel) {
    Started s;
    struct User {
        const char* name;
        const char* pass;
        QStringList on;
    };
    // Each expected set matches the rights table's type C row for that level. Type C is the only
    // type that gives Admin the manual set and Operator the combined set, so the seeded program
    // runs with customer type C.
    const User users[] = {
        {"DBAdmin", "dbadmin", {"Modify", "TransferData", "Auth", "CustDet", "DownFile", "Users"}},
        {"Operator",
         "operator",
         {"AddNew", "FromSpecifiedFormat", "SpPayment", "UPSpEntry", "CustDet", "FromCustomerFormat", "Users"}},
        {"DCOp", "dcop", {"DCNew", "DCOpen", "ViewAuth", "Users"}},
        {"DCAdmin", "dcadmin", {"DCDispathFile", "Users"}},
    };
    for (const User& u : users) {
        s.login(u.name, u.pass);
        EXPECT_EQ(enabledSwitched(s.w), QSet<QString>(u.on.begin(), u.on.end())) << u.name;
        EXPECT_EQ(runState().LoginUser, QString::fromLatin1(u.name));
        // Signing off disables every switched entry, Sign Off and Exit, restores the plain title,
        // clears LoginUser and shows the login window again, ready for the next user.
        s.w.signOff();
        EXPECT_TRUE(enabledSwitched(s.w).isEmpty()) << u.name;
        EXPECT_FALSE(s.w.entry("SignOff")->isEnabled());
        EXPECT_FALSE(s.w.entry("SignIn")->isEnabled());
        EXPECT_EQ(s.w.windowTitle(), QStringLiteral("Main Menue"));
        EXPECT_TRUE(runState().LoginUser.isEmpty());
        EXPECT_NE(visibleLogin(), nullptr) << u.name;
    }
    // No prompt is shown for any of the four logins.
    EXPECT_TRUE(s.p.prompt().shown().empty()) << s.p.prompt().last().toStdString();
}

TEST_F(Windows, SignOffIsRefusedWhileAWindowIsOpenAndWindowsOpenOnce) {
    Started s;
    MainWindow& w = s.w;
    s.login("ITAdmin", "509271");
    // Triggering Users twice still leaves one control panel. Triggering it again after About
    // activates the existing panel instead of opening another.
    w.entry("Users")->trigger();
    w.entry("Users")->trigger();
    w.entry("Aboutus")->trigger();
    w.entry("Users")->trigger();  // brings the panel forward again
    EXPECT_EQ(subWindowNames(w), QStringList({"FormControlPanal", "FormAbout"}));
    EXPECT_EQ(w.mdiArea()->activeSubWindow()->widget()->objectName(), QStringLiteral("FormControlPanal"));
    // Entries whose window is not part of this program open nothing.
    for (const char* name : {"AddNew", "DCNew", "DCOpen", "ViewAuth", "DownFile"}) w.entry(name)->trigger();
    EXPECT_EQ(subWindowNames(w).size(), 2);

    // With subwindows open, Sign Off is refused with a critical prompt, and the user, the menu
    // state and the absent login window all stay as they were.
    w.entry("SignOff")->trigger();
    ASSERT_EQ(s.p.prompt().shown().size(), 1U);
    EXPECT_EQ(s.p.prompt().shown()[0].text, QStringLiteral("Please Close All Forms"));
    EXPECT_EQ(s.p.prompt().shown()[0].icon, Icon::Critical);
    EXPECT_TRUE(w.entry("SignOff")->isEnabled());
    EXPECT_EQ(runState().LoginUser, QStringLiteral("ITAdmin"));
    EXPECT_EQ(visibleLogin(), nullptr);

    // The about box closes itself with OK; the panel with its frame.
    child<QPushButton>(w.mdiArea(), "cmdOK")->click();
    w.openWindows().first()->close();
    // Closing only posts deletions, so the subwindow list is checked after settling.
    settle();
    EXPECT_TRUE(w.openWindows().isEmpty());
    w.entry("SignOff")->trigger();
    // The count stays at one, so this Sign Off raised no new prompt.
    EXPECT_EQ(s.p.prompt().shown().size(), 1U);
    EXPECT_TRUE(enabledSwitched(w).isEmpty());
    EXPECT_NE(visibleLogin(), nullptr);

    // A window closed earlier opens afresh.
    s.login("ITAdmin", "509271");
    w.entry("Aboutus")->trigger();
    EXPECT_EQ(subWindowNames(w), QStringList({"FormAbout"}));
}

TEST_F(Windows, CancelOnTheLoginWindowEndsTheProgram) {
    Started s;
    bool closed = false;
    // Cancel emits closed and hides both the main window and the login window.
    QObject::connect(&s.w, &MainWindow::closed, [&] { closed = true; });
    child<QPushButton>(visibleLogin(), "CommandCancel")->click();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(s.w.isVisible());
    EXPECT_EQ(visibleLogin(), nullptr);
}

// ---- control panels ----

TEST_F(Windows, UserPanelGuardsByLoginName) {
    Started s;
    s.login("ITAdmin", "509271");
    struct Case {
        const char* user;
        int entry;
        const char* opens;    // window expected, or null
        const char* refusal;  // message expected, or null
    };
    // Entries 1 and 2 are allowed for ITAdmin and DBAdmin, entry 4 only for ITAdmin, and entry 3
    // for anyone. The refusal for entry 4 has more dots than the one for entries 1 and 2. The
    // lowercase rows show that the name is compared case-sensitively.
    const Case cases[] = {
        {"ITAdmin", 1, "FormAddUser", nullptr},
        {"ITAdmin", 2, "FormModUser", nullptr},
        {"ITAdmin", 4, "FormLevelNames", nullptr},
        {"DBAdmin", 1, "FormAddUser", nullptr},
        {"DBAdmin", 2, "FormModUser", nullptr},
        {"DBAdmin", 4, nullptr, "Access Denied........"},
        {"Operator", 1, nullptr, "Access Denied......"},
        {"Operator", 2, nullptr, "Access Denied......"},
        {"Operator", 4, nullptr, "Access Denied........"},
        {"Operator", 3, "FormChangePass", nullptr},
        {"DCOp", 3, "FormChangePass", nullptr},
        {"itadmin", 1, nullptr, "Access Denied......"},
        {"dbadmin", 2, nullptr, "Access Denied......"},
        {"Operator", 5, nullptr, nullptr},  // the templates window belongs to the payees module
    };
    for (const Case& c : cases) {
        // Every case is tried through both the label and the picture of the entry, and each must
        // behave the same.
        for (const char* part : {"Label", "Picture"}) {
            // Each attempt starts with no subwindows and no prompts. LoginUser is set directly, so
            // the guard reads only the name, whatever user actually logged in.
            for (QMdiSubWindow* sub : s.w.openWindows()) sub->close();
            settle();
            s.p.prompt().clear();
            runState().LoginUser = QString::fromLatin1(c.user);
            // Opens the panel through the window registry by object name; it lands in the main
            // window's MDI area, as the subwindow names show.
            auto* panel = static_cast<FormControlPanal*>(openWindow("FormControlPanal"));
            ASSERT_NE(panel, nullptr);
            // Builds names such as Label4 or Picture4 from the part and the entry number.
            doubleClick(child(panel, QStringLiteral("%1%2").arg(part).arg(c.entry).toLatin1().constData()));
            QStringList expected = {"FormControlPanal"};
            if (c.opens) expected << c.opens;
            EXPECT_EQ(subWindowNames(s.w), expected) << c.user << " " << part << c.entry;
            if (c.refusal) {
                ASSERT_EQ(s.p.prompt().shown().size(), 1U) << c.user << c.entry;
                EXPECT_EQ(s.p.prompt().shown()[0].text, QString::fromLatin1(c.refusal));
                EXPECT_EQ(s.p.prompt().shown()[0].icon, Icon::Critical);
            } else {
                EXPECT_TRUE(s.p.prompt().shown().empty()) << c.user << c.entry;
            }
        }
    }
}

TEST_F(Windows, PanelClickHighlightsOnePair) {
    TempProgram p;
    // The panel is built outside any main window, so the database is put into RunState by hand.
    runState().DBObject = &p.db();
    FormControlPanal panel;
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Control Panal"));
    EXPECT_EQ(child<QLabel>(&panel, "Label3")->text(), QStringLiteral("Change User               Password"));
    panel.show();
    click(child(&panel, "Label2"));
    // Clicking a label or a picture highlights its pair and clears every other pair, so exactly
    // one index is true.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(panel.isHighlighted(i), i == 2) << i;
    // A highlighted label uses this colour as its window background.
    EXPECT_EQ(child<QLabel>(&panel, "Label2")->palette().color(QPalette::Window), QColor(0x80, 0xff, 0x80));
    click(child(&panel, "Picture4"));
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(panel.isHighlighted(i), i == 4) << i;

    FormControlPanalIT it;
    EXPECT_EQ(it.windowTitle(), QStringLiteral("IT Control Panel"));
    it.show();
    for (int n : {6, 5, 7}) {
        click(child(&it, QStringLiteral("Label%1").arg(n).toLatin1().constData()));
        // The IT panel has seven pairs, and each click again leaves exactly one highlighted.
        for (int i = 1; i <= 7; ++i) EXPECT_EQ(it.isHighlighted(i), i == n) << n << " " << i;
    }
    // Entries without a window, and the password entries, do nothing on a double click.
    for (const char* name : {"Label2", "Label4", "Label5", "Label7", "Picture2", "Picture5"})
        doubleClick(child(&it, name));
    // None of these double clicks shows a prompt.
    EXPECT_TRUE(p.prompt().shown().empty());
    // DBObject points into p, which is destroyed at the end of the test, so it is cleared first.
    runState().DBObject = nullptr;
}

TEST_F(Windows, ITPanelOpensLevelNamesAndRunsConvertAndCheck) {
    Started s;
    s.login("ITAdmin", "509271");
    s.w.entry("ITAdmin")->trigger();
    QWidget* it = s.w.openWindows().first()->widget();
    doubleClick(child(it, "Label1"));
    EXPECT_EQ(subWindowNames(s.w), QStringList({"FormControlPanalIT", "FormLevelNames"}));
    // Command2 reports which format the database is in. Command1 converts it and reports the save,
    // so the same check then reports the other format.
    child<QPushButton>(it, "Command2")->click();
    EXPECT_EQ(s.p.prompt().last(), QStringLiteral("1997 DB..............."));
    child<QPushButton>(it, "Command1")->click();
    EXPECT_EQ(s.p.prompt().last(), QStringLiteral("Data Saved..............."));
    child<QPushButton>(it, "Command2")->click();
    EXPECT_EQ(s.p.prompt().last(), QStringLiteral("2000 DB..............."));
}

// ---- user windows ----

TEST_F(Windows, AddUserWindowChecksAndCreates) {
    TempProgram p;
    runState().DBObject = &p.db();
    FormAddUser form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Users"));
    auto* name = child<QLineEdit>(&form, "txtAccName");
    auto* pass = child<QLineEdit>(&form, "txtPassword");
    auto* confirm = child<QLineEdit>(&form, "txtConPassword");
    auto* groups = child<QListWidget>(&form, "ListGroups");
    auto* chosen = child<QListWidget>(&form, "ListUserGroups");
    EXPECT_EQ(pass->echoMode(), QLineEdit::Password);
    // The group list holds the five levels, and five user rows already exist in the database.
    EXPECT_EQ(groups->count(), 5);

    // Enter walks the boxes; a confirmation that differs is refused and cleared.
    pressEnter(name);
    EXPECT_EQ(form.focusWidget(), pass);
    pass->setText("abc");
    confirm->setText("abd");
    // Return on the confirmation compares the two passwords. A mismatch shows the prompt, clears
    // both boxes and puts focus back on the password box.
    pressEnter(confirm);
    EXPECT_EQ(p.prompt().last(), QStringLiteral("Invalid Password"));
    EXPECT_EQ(p.prompt().shown().back().title, QStringLiteral("Create User"));
    EXPECT_TRUE(pass->text().isEmpty());
    EXPECT_TRUE(confirm->text().isEmpty());
    EXPECT_EQ(form.focusWidget(), pass);
    pass->setText("abc");
    confirm->setText("abc");
    pressEnter(confirm);
    EXPECT_EQ(form.focusWidget(), child<QWidget>(&form, "txtEmpID"));
    pressEnter(child<QLineEdit>(&form, "txtEmpName"));
    EXPECT_EQ(form.focusWidget(), child<QWidget>(&form, "CommandCreAcc"));

    // No level yet: refused, nothing written.
    name->setText("Clerk1");
    child<QLineEdit>(&form, "txtEmpID")->setText("501");
    child<QPushButton>(&form, "CommandCreAcc")->click();
    EXPECT_EQ(p.prompt().last(), QStringLiteral("Select a Level for the User"));
    // The refused create wrote nothing, so the Users table still has its five rows.
    EXPECT_EQ(p.db().scalar("SELECT COUNT(*) FROM Users").toInt(), 5);

    // One level at most: a second "<< Add" changes nothing; "Remove >>" takes it out.
    groups->setCurrentRow(1);
    child<QPushButton>(&form, "CommandAdd")->click();
    groups->setCurrentRow(0);
    child<QPushButton>(&form, "CommandAdd")->click();
    ASSERT_EQ(chosen->count(), 1);
    EXPECT_EQ(chosen->item(0)->text(), QStringLiteral("Operator"));
    chosen->setCurrentRow(0);
    child<QPushButton>(&form, "CommandRemove")->click();
    EXPECT_EQ(chosen->count(), 0);
    groups->setCurrentRow(1);
    child<QPushButton>(&form, "CommandAdd")->click();

    child<QPushButton>(&form, "CommandCreAcc")->click();
    auto rs = p.db().query("SELECT * FROM Users WHERE AccName = 'Clerk1'");
    ASSERT_FALSE(rs->isEOF()) << p.prompt().last().toStdString();
    EXPECT_EQ(rs->text("SLevel"), QStringLiteral("Operator"));
    EXPECT_EQ(rs->text("UserID"), QStringLiteral("501"));
    // The stored password is checked with verifyPassword and does not contain the plain text.
    EXPECT_TRUE(verifyPassword(rs->text("AccPass"), "abc"));
    EXPECT_FALSE(rs->text("AccPass").contains("abc"));
    // The window starts over empty.
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(pass->text().isEmpty());
    EXPECT_EQ(chosen->count(), 0);
    // The same name again is refused.
    name->setText("Clerk1");
    pass->setText("x");
    confirm->setText("x");
    groups->setCurrentRow(0);
    child<QPushButton>(&form, "CommandAdd")->click();
    child<QPushButton>(&form, "CommandCreAcc")->click();
    // A second account with an existing name is refused.
    EXPECT_EQ(p.prompt().last(), QStringLiteral("Allready Registerd User Name"));
    runState().DBObject = nullptr;
}

TEST_F(Windows, ModifyUserWindowShowsNoPasswordAndKeepsIt) {
    TempProgram p;
    runState().DBObject = &p.db();
    FormModUser form;
    form.show();
    auto* users = child<QListWidget>(&form, "ListRegiUsers");
    QStringList listed;
    for (int i = 0; i < users->count(); ++i) listed << users->item(i)->text();
    // Four of the five seeded users are listed; ITAdmin is not among them.
    EXPECT_EQ(listed, QStringList({"DBAdmin", "Operator", "DCOp", "DCAdmin"}));

    users->setCurrentRow(1);
    EXPECT_EQ(child<QLineEdit>(&form, "txtModAccName")->text(), QStringLiteral("Operator"));
    // Selecting a user fills the name, employee id and level, but never the password boxes.
    EXPECT_TRUE(child<QLineEdit>(&form, "txtModPassword")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(&form, "txtModConPass")->text().isEmpty());
    EXPECT_EQ(child<QLineEdit>(&form, "txtModEmpID")->text(), QStringLiteral("201"));
    auto* chosen = child<QListWidget>(&form, "ListUserGroups");
    ASSERT_EQ(chosen->count(), 1);
    EXPECT_EQ(chosen->item(0)->text(), QStringLiteral("Operator"));

    child<QLineEdit>(&form, "txtModEmpName")->setText("Renamed Operator");
    // Updating with empty password boxes changes the other fields and keeps the stored password.
    child<QPushButton>(&form, "CommandUpdate")->click();
    EXPECT_EQ(p.db().scalar("SELECT UserName FROM Users WHERE AccName='Operator'").toString(),
              QStringLiteral("Renamed Operator"));
    EXPECT_TRUE(verifyPassword(p.db().scalar("SELECT AccPass FROM Users WHERE AccName='Operator'").toString(),
                               QStringLiteral("operator")));

    users->setCurrentRow(1);
    child<QLineEdit>(&form, "txtModPassword")->setText("n1");
    child<QLineEdit>(&form, "txtModConPass")->setText("n2");
    // Passwords that differ are refused, and the stored password stays as it was.
    child<QPushButton>(&form, "CommandUpdate")->click();
    EXPECT_EQ(p.prompt().last(), QStringLiteral("Invalid Password"));
    EXPECT_TRUE(verifyPassword(p.db().scalar("SELECT AccPass FROM Users WHERE AccName='Operator'").toString(),
                               QStringLiteral("operator")));

    users->setCurrentRow(3);
    // Deleting row 3 removes DCAdmin and leaves four rows.
    child<QPushButton>(&form, "CommandDelAcc")->click();
    EXPECT_EQ(p.db().scalar("SELECT COUNT(*) FROM Users WHERE AccName='DCAdmin'").toInt(), 0);
    EXPECT_EQ(p.db().scalar("SELECT COUNT(*) FROM Users").toInt(), 4);
    runState().DBObject = nullptr;
}

TEST_F(Windows, ChangePasswordWindowNeedsTheOldPasswordFirst) {
    TempProgram p;
    runState().DBObject = &p.db();
    runState().LoginUser = QStringLiteral("Operator");
    FormChangePass form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Change Password"));
    auto* old = child<QLineEdit>(&form, "txtOldPass");
    auto* fresh = child<QLineEdit>(&form, "txtNewPass");
    auto* confirm = child<QLineEdit>(&form, "txtConNewPass");
    auto* ok = child<QPushButton>(&form, "CommandOk");
    // Only the old password box accepts input until the old password has been checked.
    EXPECT_FALSE(fresh->isEnabled());
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_FALSE(ok->isEnabled());

    // The old password is compared case-sensitively, so the upper-case form is refused and its box
    // cleared.
    old->setText("OPERATOR");
    pressEnter(old);
    EXPECT_EQ(p.prompt().last(), QStringLiteral("Invalid Password"));
    EXPECT_EQ(p.prompt().shown().back().title.size(), 3);
    EXPECT_TRUE(old->text().isEmpty());
    EXPECT_FALSE(fresh->isEnabled());

    old->setText("operator");
    pressEnter(old);
    ASSERT_TRUE(fresh->isEnabled());
    fresh->setText("new-pass");
    pressEnter(fresh);
    ASSERT_TRUE(confirm->isEnabled());
    // A confirmation that differs clears the new password and keeps Ok disabled.
    confirm->setText("new-pasS");
    pressEnter(confirm);
    EXPECT_TRUE(fresh->text().isEmpty());
    EXPECT_FALSE(ok->isEnabled());
    pressEnter(fresh);
    pressEnter(confirm);  // both empty: an empty password is refused too
    EXPECT_FALSE(ok->isEnabled());
    fresh->setText("new-pass");
    pressEnter(fresh);
    confirm->setText("new-pass");
    pressEnter(confirm);
    // Once both match, Ok is enabled and the new password box is locked.
    ASSERT_TRUE(ok->isEnabled());
    EXPECT_FALSE(fresh->isEnabled());
    ok->click();
    const QString stored = p.db().scalar("SELECT AccPass FROM Users WHERE AccName='Operator'").toString();
    EXPECT_TRUE(verifyPassword(stored, "new-pass"));
    EXPECT_FALSE(ok->isEnabled());  // starts over
    EXPECT_TRUE(old->text().isEmpty());
    runState().DBObject = nullptr;
}

TEST_F(Windows, LevelNamesWindowRenamesALevel) {
    TempProgram p;
    runState().DBObject = &p.db();
    FormLevelNames form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Set Levels"));
    auto* codes = child<QListWidget>(&form, "ListSTDlevels");
    // The list shows five level codes. Selecting row 1 fills in the current name of the Operator
    // level.
    ASSERT_EQ(codes->count(), 5);
    codes->setCurrentRow(1);
    auto* name = child<QLineEdit>(&form, "txtLevelName");
    EXPECT_EQ(name->text(), QStringLiteral("Operator"));
    name->setText("Clerk");
    // The new name is written to the LevelName row keyed by the selected code, and the name box is
    // cleared afterwards.
    child<QPushButton>(&form, "CommandModify")->click();
    EXPECT_EQ(p.db().scalar("SELECT LevelName FROM LevelName WHERE STDlevel='Operator'").toString(),
              QStringLiteral("Clerk"));
    EXPECT_TRUE(name->text().isEmpty());
    runState().DBObject = nullptr;
}

TEST_F(Windows, AboutBoxTexts) {
    Started s;
    s.login("DCOp", "dcop");
    s.w.entry("Aboutus")->trigger();
    QMdiSubWindow* sub = s.w.openWindows().first();
    QWidget* about = sub->widget();
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About"));
    // The about box's version label has two spaces, unlike the splash window's.
    EXPECT_EQ(child<QLabel>(about, "lblVersion")->text(), QStringLiteral("Version  2.0.8"));
    EXPECT_EQ(child<QLabel>(about, "Label2")->text(), QStringLiteral("Release On 13th February 2015"));
    EXPECT_FALSE(child<QLabel>(about, "Label1")->text().isEmpty());
    EXPECT_EQ(child<QPushButton>(about, "cmdSysInfo")->text(), QStringLiteral("&System Info..."));
    // The about box opens at the top-left corner of the MDI area.
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
}
