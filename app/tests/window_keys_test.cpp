// The Alt+letter keys of every function window: no two controls of a window share one, and while
// a window is active its own keys win over the main menu's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "batch/Register.h"
#include "core/RunState.h"
#include "core/WindowParts.h"
#include "core/ui/MainWindow.h"
#include "core/ui/Register.h"
#include "core/ui/WindowRegistry.h"
#include "dcapp/ViewAuthoriseWindows.h"
#include "payees/Register.h"
#include "tests/TempProgram.h"
#include "upload/Register.h"

// Readable QString values in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace payments;
using payments::testing::TempProgram;

namespace {

void registerEveryWindow() {
    registerPayeesWindows();
    registerUploadWindows();
    registerBatchWindows();
    registerCoreWindows();
    dc::registerDCViewWindows();
}

class WindowKeys : public ::testing::Test {
protected:
    void SetUp() override {
        registerEveryWindow();
        runState() = RunState{};
        runState().DBObject = &p.db();
        runState().LoginUser = QStringLiteral("admin");
        runState().LoginLevel = QStringLiteral("Admin");
        // An application waiting for authorisation, so the authorisation window opens without a message.
        p.writeFile(QStringLiteral("FPT.txt"), p.path(QStringLiteral("infiles/waiting.dca")).toUtf8() + "\n");
    }
    void TearDown() override { runState() = RunState{}; }
    TempProgram p;
};

}  // namespace

TEST_F(WindowKeys, NoTwoControlsOfAWindowShareAKey) {
    const QStringList names = registeredWindows();
    ASSERT_GE(names.size(), 15) << names.join(QLatin1Char(' ')).toStdString();
    for (const QString& name : names) {
        std::unique_ptr<QWidget> w(createWindow(name, nullptr));
        ASSERT_NE(w, nullptr) << name.toStdString();
        w->show();
        const QMultiHash<QKeySequence, QWidget*> keys = mnemonicsOf(w.get());
        for (const QKeySequence& key : keys.uniqueKeys()) {
            const QList<QWidget*> controls = keys.values(key);
            if (controls.size() < 2) continue;
            QStringList which;
            for (QWidget* c : controls) which << c->objectName();
            ADD_FAILURE() << name.toStdString() << ": " << key.toString().toStdString() << " is used by "
                          << which.join(QStringLiteral(", ")).toStdString();
        }
        // A label that shows a value gives screen readers that value, not its caption.
        for (QLabel* label : w->findChildren<QLabel*>()) {
            if (label->buddy() || label->accessibleName().isEmpty() || label->text().isEmpty()) continue;
            bool captioned = false;
            for (QLabel* other : w->findChildren<QLabel*>()) captioned |= other->buddy() == label;
            if (captioned) {
                EXPECT_EQ(label->accessibleName(), label->text())
                    << name.toStdString() << " " << label->objectName().toStdString();
            }
        }
    }
}

TEST_F(WindowKeys, AnActiveWindowsOwnKeysWinOverTheMainMenu) {
    MainWindow main(p.folder(), p.prompt());
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QAction* about = main.entry(QStringLiteral("About"));
    QAction* download = main.entry(QStringLiteral("Download"));
    EXPECT_EQ(about->text(), QStringLiteral("&About"));

    // Authorisation: "&Authorise Selected" takes Alt+A from "&About"; "&Download" keeps Alt+D.
    QWidget* auth = main.openFunctionWindow(QStringLiteral("FormAuthorized"));
    ASSERT_NE(auth, nullptr);
    EXPECT_EQ(about->text(), QStringLiteral("About"));
    EXPECT_EQ(download->text(), QStringLiteral("&Download"));
    auto* authorise = auth->findChild<QPushButton*>(QStringLiteral("cmdClearAll"));
    ASSERT_NE(authorise, nullptr);
    EXPECT_EQ(authorise->text(), QStringLiteral("&Authorise Selected"));
    // The button's own action is replaced by a counter: this test is about which control the key reaches.
    QObject::disconnect(authorise, &QPushButton::clicked, nullptr, nullptr);
    int authoriseClicks = 0;
    QObject::connect(authorise, &QPushButton::clicked, [&] { ++authoriseClicks; });
    // The user works in the window's grid (the reading progress window may have taken the focus).
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QWidget* grid = auth->findChild<QWidget*>(QStringLiteral("MSGrid1"));
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_A, Qt::AltModifier);
    QTest::qWait(400);  // the button's click animation
    EXPECT_EQ(authoriseClicks, 1);
    EXPECT_FALSE(about->menu()->isVisible());

    // The dispatch window: "&DownLoad File" takes Alt+D from "&Download"; "&About" is back.
    QWidget* dispatch = main.openFunctionWindow(QStringLiteral("FormDownLoad"));
    ASSERT_NE(dispatch, nullptr);
    EXPECT_EQ(download->text(), QStringLiteral("Download"));
    EXPECT_EQ(about->text(), QStringLiteral("&About"));
    auto* downLoad = dispatch->findChild<QPushButton*>(QStringLiteral("CommandDownLoad"));
    ASSERT_NE(downLoad, nullptr);
    QObject::disconnect(downLoad, &QPushButton::clicked, nullptr, nullptr);
    int downLoadClicks = 0;
    QObject::connect(downLoad, &QPushButton::clicked, [&] { ++downLoadClicks; });
    QWidget* accounts = dispatch->findChild<QWidget*>(QStringLiteral("cmbOrgAcc"));
    ASSERT_NE(accounts, nullptr);
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    accounts->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), accounts);
    QTest::keyClick(accounts, Qt::Key_D, Qt::AltModifier);
    QTest::qWait(400);
    EXPECT_EQ(downLoadClicks, 1);
    EXPECT_FALSE(download->menu()->isVisible());

    // With no function window open every menu has its letter again.
    for (QMdiSubWindow* sub : main.openWindows()) delete sub;
    QApplication::processEvents();
    EXPECT_EQ(download->text(), QStringLiteral("&Download"));
    EXPECT_EQ(about->text(), QStringLiteral("&About"));
}
