/*
 * Runs the program's main frame: a multiple-document area with a painted backdrop and a menu bar,
 * which also links the login to the menu rights. Menu entries are kept by object name in entries_.
 * An entry that names a window opens it through openFunctionWindow, which keeps at most one
 * visible sub-window per class name in open_. formLoad creates the data-access object and shows
 * the login dialog. The dialog then calls loggedIn, loginFailed, loginClosed or loginCancelled,
 * and these switch entries through applyRights and applySignedOff. The window also serves as the
 * host other code uses to open windows and find the current one, and it withdraws that in its
 * destructor.
 */
#include "core/ui/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

#include "core/AddUPDate.h"
#include "core/PrivateFiles.h"
#include "core/Prompt.h"
#include "core/RunState.h"
#include "core/ui/Artwork.h"
#include "core/ui/Login.h"
#include "core/ui/LoginWindow.h"
#include "core/ui/Rights.h"
#include "core/WindowParts.h"
#include "core/ui/WindowRegistry.h"

namespace payments {

namespace {
const QString kDesignCaption = QStringLiteral("Main Menue");

// The frame's background: a deep gradient with the bank's mark in the lower right corner.
class Backdrop final : public QMdiArea {
public:
    // The mark is loaded once here, not on every paint.
    explicit Backdrop(QWidget* parent) : QMdiArea(parent) { mark_ = artwork(Art::Bank, 96); }

protected:
    void paintEvent(QPaintEvent* event) override {
        // Sub-windows are children of the viewport, so painting the viewport after the base paint
        // never covers them.
        QMdiArea::paintEvent(event);
        QPainter p(viewport());
        const QRect area = viewport()->rect();
        QLinearGradient g(area.topLeft(), area.bottomLeft());
        g.setColorAt(0, QColor(0x2a, 0x6f, 0x84));
        g.setColorAt(1, QColor(0x12, 0x3a, 0x48));
        p.fillRect(area, g);
        // The opacity stays set for the rest of this paint, so the mark and both text lines are
        // all drawn faint.
        p.setOpacity(0.18);
        // The logical size keeps the placement the same on high-density screens, where the pixmap
        // has more device pixels.
        const QSize mark = mark_.deviceIndependentSize().toSize();
        // Example: in a 1100-pixel-wide viewport with a 96-pixel mark, x is 1099 - 96 - 250 = 753.
        // This leaves room for the text drawn to the right of the mark.
        const QPoint at(area.right() - mark.width() - 250, area.bottom() - mark.height() - 36);
        p.drawPixmap(at, mark_);
        p.setPen(Qt::white);
        QFont big = font();
        big.setPointSize(22);
        big.setBold(true);
        p.setFont(big);
        p.drawText(QRect(at.x() + mark.width() + 14, at.y() + 10, 300, 40), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Kelvara Bank"));
        QFont small = font();
        small.setPointSize(12);
        p.setFont(small);
        p.drawText(QRect(at.x() + mark.width() + 16, at.y() + 50, 300, 30), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Revozuvur Ivova"));
    }

private:
    QPixmap mark_;
};
}  // namespace

MainWindow::MainWindow(ProgramFolder folder, Prompt& prompt, QWidget* parent)
    : QMainWindow(parent), folder_(std::move(folder)), prompt_(prompt) {
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(kDesignCaption);
    area_ = new Backdrop(this);
    area_->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(area_);
    buildMenus();
    connect(area_, &QMdiArea::subWindowActivated, this, &MainWindow::giveKeysToWindow);
    resize(1100, 760);
    // The window host gets a callable that opens a function window by class name, so any code that
    // names a window reaches openFunctionWindow.
    setWindowHost([this](const QString& name) { return openFunctionWindow(name); });
    // Windows shown from elsewhere go through showChildWindow. The second callable answers which
    // window is the current one.
    setChildHost([this](QWidget* window) { showChildWindow(window); },
                 [this]() -> QWidget* {
                     // The current sub-window is the active one, or the one that was active while
                     // a dialog of the program had the focus.
                     QMdiSubWindow* sub = area_->currentSubWindow();
                     // A hidden current sub-window counts as no current window.
                     return sub && !sub->isHidden() ? sub->widget() : nullptr;
                 });
}

MainWindow::~MainWindow() {
    // The hosts are withdrawn first, so nothing calls into this window while it is being torn
    // down.
    setWindowHost(nullptr);
    setChildHost(nullptr, nullptr);
    // The login dialog goes before the function windows. The QPointer check skips a dialog that is
    // already deleted.
    if (login_) delete login_.data();
    // Function windows may still use the data-access object while they go.
    for (QMdiSubWindow* sub : area_->subWindowList()) delete sub;
    // The run state is cleared only if it still points at this window's object.
    if (runState().DBObject == db_.get()) runState().DBObject = nullptr;
}

// Each entry is recorded under its object name, which is what entry() looks up. The caption is
// only what the menu shows.
QAction* MainWindow::addEntry(QMenu* menu, const QString& name, const QString& caption, const QString& windowName) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    entries_.insert(name, action);
    // With no window name, no handler is connected; the caller connects its own, as for Sign Off
    // and Exit.
    if (!windowName.isEmpty())
        connect(action, &QAction::triggered, this, [this, windowName] { openFunctionWindow(windowName); });
    return action;
}

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    // Each top menu is stored in entries_ as its menu action and in topMenus_ with its caption.
    // giveKeysToWindow restores captions from topMenus_.
    auto topMenu = [&](const QString& name, const QString& caption) {
        QMenu* menu = bar->addMenu(caption);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        entries_.insert(name, menu->menuAction());
        topMenus_.append({menu->menuAction(), caption});
        return menu;
    };

    // Names and captions differ here: "LogIn" is the File menu, and "SignIn" below is Exit.
    QMenu* file = topMenu(QStringLiteral("LogIn"), QStringLiteral("&File"));
    connect(addEntry(file, QStringLiteral("SignOff"), QStringLiteral("Sign Off"), {}), &QAction::triggered, this,
            &MainWindow::signOff);
    QAction* separator = file->addSeparator();
    separator->setObjectName(QStringLiteral("aa"));
    // The separator is stored so that entry("aa") finds it like any other entry.
    entries_.insert(QStringLiteral("aa"), separator);
    connect(addEntry(file, QStringLiteral("SignIn"), QStringLiteral("Exit"), {}), &QAction::triggered, this,
            &MainWindow::close);

    QMenu* payee = topMenu(QStringLiteral("Teachers"), QStringLiteral("&Payee"));
    addEntry(payee, QStringLiteral("AddNew"), QStringLiteral("&Add New Payee"), QStringLiteral("FormNewPayee"));
    addEntry(payee, QStringLiteral("Modify"), QStringLiteral("&Modify / Delete Payee"),
             QStringLiteral("FormModifyPayee"));
    addEntry(payee, QStringLiteral("TransferData"), QStringLiteral("&Transfer Payee Data"),
             QStringLiteral("FormTransferData"));

    QMenu* upload = topMenu(QStringLiteral("Upload"), QStringLiteral("&Upload"));
    QMenu* templates = upload->addMenu(QStringLiteral("&Template Based Payments"));
    templates->setObjectName(QStringLiteral("FromSpecifiedFormatt"));
    templates->menuAction()->setObjectName(QStringLiteral("FromSpecifiedFormatt"));
    // The submenu's action is recorded so that entry() can return it.
    entries_.insert(QStringLiteral("FromSpecifiedFormatt"), templates->menuAction());
    addEntry(templates, QStringLiteral("FromSpecifiedFormat"), QStringLiteral("&Update from file"),
             QStringLiteral("FormUploadSalarySpecified"));
    addEntry(templates, QStringLiteral("SpPayment"), QStringLiteral("&Manual Update"),
             QStringLiteral("FormAddSpAmount"));
    addEntry(templates, QStringLiteral("UPSpEntry"), QStringLiteral("&Select Updated Templates"),
             QStringLiteral("FormAddDownTable"));
    addEntry(upload, QStringLiteral("FromCustomerFormat"), QStringLiteral("&Slip Formated text file"),
             QStringLiteral("FormSlipTextFile"));

    QMenu* download = topMenu(QStringLiteral("Download"), QStringLiteral("&Download"));
    addEntry(download, QStringLiteral("Auth"), QStringLiteral("&Authorization"), QStringLiteral("FormAuthorized"));
    addEntry(download, QStringLiteral("DownFile"), QStringLiteral("&Create Dispatch File"),
             QStringLiteral("FormDownLoad"));

    QMenu* reports = topMenu(QStringLiteral("Reports"), QStringLiteral("&Reports"));
    addEntry(reports, QStringLiteral("CustDet"), QStringLiteral("&Templates Data"),
             QStringLiteral("FormPrintTeachers"));

    // The documentary credit windows open when their module registers them. Its editor may be open
    // once per application, so "New" and "Open" run the actions the module registers.
    QMenu* dc = topMenu(QStringLiteral("DCUpload"), QStringLiteral("Documentary Credit"));
    for (const auto& [name, caption] : {std::pair{QStringLiteral("DCNew"), QStringLiteral("New Documentary Credit")},
                                        std::pair{QStringLiteral("DCOpen"), QStringLiteral("Open Documentary Credit")}})
        connect(addEntry(dc, name, caption, {}), &QAction::triggered, this, [entry = name] { runMenuAction(entry); });
    addEntry(dc, QStringLiteral("ViewAuth"), QStringLiteral("&View/Print"), QStringLiteral("DCView"));
    addEntry(dc, QStringLiteral("DCDispathFile"), QStringLiteral("&Authorization"), QStringLiteral("DCDispatchFile"));

    QMenu* panels = topMenu(QStringLiteral("ConPanels"), QStringLiteral("&Control Panels"));
    addEntry(panels, QStringLiteral("ITAdmin"), QStringLiteral("ITAdmin"), QStringLiteral("FormControlPanalIT"));
    addEntry(panels, QStringLiteral("Users"), QStringLiteral("Users"), QStringLiteral("FormControlPanal"));

    QMenu* about = topMenu(QStringLiteral("About"), QStringLiteral("&About"));
    addEntry(about, QStringLiteral("Aboutus"), QStringLiteral("&About Us"), QStringLiteral("FormAbout"));
}

void MainWindow::giveKeysToWindow(QMdiSubWindow* active) {
    // These are the mnemonics of the active window's widget. With no active window the set is
    // empty, so every caption gets its letter back.
    const QMultiHash<QKeySequence, QWidget*> own =
        active && active->widget() ? mnemonicsOf(active->widget()) : QMultiHash<QKeySequence, QWidget*>();
    for (const auto& [action, caption] : topMenus_) {
        const QKeySequence key = QKeySequence::mnemonic(caption);
        // A caption with no & letter, or whose letter the window does not use, is restored
        // unchanged.
        if (key.isEmpty() || !own.contains(key)) {
            action->setText(caption);
            continue;
        }
        QString plain = caption;
        // A doubled && is a literal ampersand. It is parked as \x01 while the single & marks are
        // removed, then put back. "&Payee" becomes "Payee", and "A&&B" stays "A&&B".
        plain.replace(QLatin1String("&&"), QLatin1String("\x01"));
        plain.remove(QLatin1Char('&'));
        plain.replace(QLatin1String("\x01"), QLatin1String("&&"));
        action->setText(plain);
    }
}

QAction* MainWindow::entry(const QString& name) const { return entries_.value(name); }

FormLogin* MainWindow::loginWindow() const { return login_; }

void MainWindow::formLoad() {
    RunState& state = runState();
    try {
        // Any throw from here on, even before db_ exists, lands in the catch, which still shows
        // the login. In that case db() can stay null, and Ok then does nothing.
        tightenPrivateFiles(folder_);
        db_ = std::make_unique<AddUPDate>(folder_, prompt_);
        // The object is published before Connect, so it is set even if a later step throws.
        state.DBObject = db_.get();
        db_->Connect();  // reports its own failure
        db_->MakeFolder(folder_.downFolder());
        showLogin();
        // showLogin only shows the dialog and returns, so these values are read before anyone logs
        // in.
        state.DBPassword = db_->FDBPass();
        state.SystemDate = db_->CurDate();
    } catch (...) {
        showLogin();
    }
    // This runs on both paths, so the menus always start signed off.
    applySignedOff();
}

void MainWindow::applySignedOff() {
    // Only the entries switchedEntries names are disabled; every other entry keeps its state.
    for (const QString& name : switchedEntries()) entry(name)->setEnabled(false);
    entry(QStringLiteral("SignOff"))->setEnabled(false);
    entry(QStringLiteral("SignIn"))->setEnabled(false);
}

void MainWindow::applyRights(const QString& level, const QString& customerType) {
    const QSet<QString> on = enabledEntries(level, customerType);
    // Each switched entry is set explicitly on or off, so a previous user's rights do not linger.
    for (const QString& name : switchedEntries()) entry(name)->setEnabled(on.contains(name));
}

QList<QMdiSubWindow*> MainWindow::openWindows() const {
    QList<QMdiSubWindow*> out;
    for (QMdiSubWindow* sub : area_->subWindowList())
        if (!sub->isHidden()) out << sub;
    return out;
}

void MainWindow::signOff() {
    if (!openWindows().isEmpty()) {
        prompt_.message(QStringLiteral("Please Close All Forms"), Icon::Critical);
        return;
    }
    RunState& state = runState();
    // The previous user's name, level and customer type are cleared before the login dialog shows
    // again.
    state.LoginUser.clear();
    state.LoginLevel.clear();
    state.CustomerType.clear();
    setWindowTitle(kDesignCaption);
    applySignedOff();
    showLogin();
}

QWidget* MainWindow::openFunctionWindow(const QString& windowName) {
    // For a new name, operator[] inserts an empty pointer. The QPointer becomes null again once
    // the sub-window is deleted on close.
    QPointer<QMdiSubWindow>& sub = open_[windowName];
    // A window already visible is brought forward, and restored first if it is minimized, instead
    // of a second one being created.
    if (sub && !sub->isHidden()) {
        if (sub->isMinimized()) sub->showNormal();
        area_->setActiveSubWindow(sub);
        sub->raise();
        return sub->widget();
    }
    QWidget* window = createWindow(windowName, nullptr);
    if (!window) {
        // The slot is removed so that a name with no registered window leaves no entry behind.
        open_.remove(windowName);
        return nullptr;
    }
    // A window with no object name takes its class name. Its frame gets that name plus "Frame",
    // e.g. "FormAboutFrame".
    if (window->objectName().isEmpty()) window->setObjectName(windowName);
    QMdiSubWindow* created = area_->addSubWindow(window);
    created->setAttribute(Qt::WA_DeleteOnClose);
    created->setObjectName(windowName + QStringLiteral("Frame"));
    created->show();
    area_->setActiveSubWindow(created);
    sub = created;
    return window;
}

void MainWindow::showChildWindow(QWidget* window) {
    QMdiSubWindow* created = area_->addSubWindow(window);
    created->setAttribute(Qt::WA_DeleteOnClose);
    created->setObjectName(window->objectName() + QStringLiteral("Frame"));
    // As large as the window asks, within the area; each further one a little lower and righter.
    const int step = 24 * static_cast<int>(area_->subWindowList().size() - 1) % 240;
    const QSize room = area_->viewport()->size() - QSize(step, step);
    // Example: a 800x600 viewport with step 48 leaves 752x552, so a hint of 900x400 becomes
    // 752x400. The room never drops below 320x240.
    created->resize(created->sizeHint().boundedTo(room.expandedTo(QSize(320, 240))));
    created->move(step, step);
    created->show();
    area_->setActiveSubWindow(created);
    window->setFocus();
}

void MainWindow::showLogin() {
    // The dialog is created once and reused after each sign-off; only its position and its boxes
    // are reset.
    if (!login_) login_ = new FormLogin(this);
    // Top and left at a third of the main window's extent.
    const QRect frame = geometry();
    // Example: a frame at (0,0) of 1100x760 puts the dialog at (366,253).
    login_->move(frame.x() + frame.width() / 3, frame.y() + frame.height() / 3);
    login_->show();
    login_->raise();
    login_->activateWindow();
    login_->startOver();
}

void MainWindow::loginFailed() {
    // After a failed try, Exit is enabled and Sign Off stays disabled.
    entry(QStringLiteral("SignIn"))->setEnabled(true);
    entry(QStringLiteral("SignOff"))->setEnabled(false);
}

void MainWindow::loggedIn(const LoginResult& result) {
    applyRights(result.level, result.customerType);
    setWindowTitle(loggedInCaption(result.user));
    entry(QStringLiteral("SignIn"))->setEnabled(false);
    entry(QStringLiteral("SignOff"))->setEnabled(true);
    // The animation deletes itself when its own timer closes it.
    auto* animation = new FormLoginAVI(this);
    animation->setAttribute(Qt::WA_DeleteOnClose);
    const QRect frame = geometry();
    // It is placed like the login dialog, at a third of the main window's extent.
    animation->move(frame.x() + frame.width() / 3, frame.y() + frame.height() / 3);
    animation->show();
}

void MainWindow::loginClosed() { entry(QStringLiteral("SignIn"))->setEnabled(true); }

void MainWindow::loginCancelled() {
    if (login_) login_->close();
    // Closing the login first reports through loginClosed; the main window's closeEvent then runs.
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Every window inside closes first; one that keeps itself open (an application editor whose
    // user cancelled the question about unsaved changes) keeps the program running.
    area_->closeAllSubWindows();
    // If any window refused to close, the event is ignored. The login and the main window then
    // stay as they are, and closed() is not emitted.
    if (!openWindows().isEmpty()) {
        event->ignore();
        return;
    }
    if (login_) login_->close();
    // Any progress window still running is closed too.
    for (auto* w : findChildren<FormLoginAVI*>()) w->close();
    event->accept();
    // closed() is emitted only after closing has been accepted.
    emit closed();
}

}  // namespace payments
