/*
 * Builds the login dialog and the short progress window shown after a successful login. On Ok, the
 * dialog hands its two boxes to LoginService, using the main window's data-access object and
 * prompt. It then reports the outcome back to the main window. The progress window fills a bar
 * over the configured login animation time. A single-shot timer of the same length then closes it.
 */
#include "core/ui/LoginWindow.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/AddUPDate.h"
#include "core/ui/Artwork.h"
#include "core/ui/Login.h"
#include "core/ui/MainWindow.h"
#include "core/ui/Timings.h"
#include "core/ui/Widgets.h"

namespace payments {

FormLogin::FormLogin(MainWindow* main)
    : QWidget(main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      main_(main) {
    setObjectName(QStringLiteral("FormLogin"));
    setWindowTitle(QStringLiteral("User Login"));

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(18, 18, 18, 18);
    outer->setSpacing(18);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(artwork(Art::Lock, 56));
    picture->setAlignment(Qt::AlignTop);
    outer->addWidget(picture);

    auto* right = new QVBoxLayout;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    txtUserName_ = textBox(QStringLiteral("txtUserName"), this);
    txtPass_ = textBox(QStringLiteral("txtPass"), this, true);
    txtUserName_->setMinimumWidth(200);
    grid->addWidget(captionLabel(QStringLiteral("&User Name"), txtUserName_, this), 0, 0);
    grid->addWidget(txtUserName_, 0, 1);
    grid->addWidget(captionLabel(QStringLiteral("&Password"), txtPass_, this), 1, 0);
    grid->addWidget(txtPass_, 1, 1);
    right->addLayout(grid);
    right->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    CommandOk_ = commandButton(QStringLiteral("CommandOk"), QStringLiteral("&Ok"), this);
    CommandCancel_ = commandButton(QStringLiteral("CommandCancel"), QStringLiteral("&Cancel"), this);
    buttons->addWidget(CommandOk_);
    buttons->addWidget(CommandCancel_);
    right->addLayout(buttons);
    outer->addLayout(right);

    // Return in the name box moves to the password box, and Return there moves the focus to Ok.
    // Neither key submits the form by itself.
    connect(txtUserName_, &QLineEdit::returnPressed, this, [this] { txtPass_->setFocus(); });
    connect(txtPass_, &QLineEdit::returnPressed, this, [this] { CommandOk_->setFocus(); });
    connect(CommandOk_, &QPushButton::clicked, this, &FormLogin::CommandOk_Click);
    connect(CommandCancel_, &QPushButton::clicked, this, &FormLogin::CommandCancel_Click);
    // The size is fixed to the laid-out size, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

void FormLogin::startOver() {
    txtUserName_->clear();
    txtPass_->clear();
    txtUserName_->setFocus();
}

void FormLogin::CommandOk_Click() {
    AddUPDate* db = main_->db();
    // If formLoad threw before the data-access object was created, db() is null and the click does
    // nothing.
    if (!db) return;
    LoginService service(*db, main_->prompt());
    const LoginResult result = service.attempt(txtUserName_->text(), txtPass_->text());
    // Locked and Error need nothing here: attempt has already shown their message, and the typed
    // text stays in the boxes.
    switch (result.outcome) {
        case LoginOutcome::LoggedIn:
            main_->loggedIn(result);
            close();
            break;
        case LoginOutcome::Failed:
            main_->loginFailed();
            // After a failed try both boxes are emptied, so the next try starts from the name.
            startOver();
            break;
        case LoginOutcome::Locked:
        case LoginOutcome::Error:
            break;
    }
}

// Cancel ends the program: the main window closes this dialog and then itself.
void FormLogin::CommandCancel_Click() { main_->loginCancelled(); }

void FormLogin::closeEvent(QCloseEvent* event) {
    // Every close, whether from Ok, Cancel or the title bar, is reported to the main window. The
    // main window then enables its "SignIn" entry (captioned Exit).
    QWidget::closeEvent(event);
    main_->loginClosed();
}

// The window is frameless, so the bordered panel below is its only visible edge.
FormLoginAVI::FormLoginAVI(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FormLoginAVI"));
    setWindowTitle(QStringLiteral("Login"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setStyleSheet(QStringLiteral("#panel { background: #fbfaf6; border: 2px solid #1f5f73; }"));
    outer->addWidget(panel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(22, 16, 22, 18);
    auto* label = new QLabel(QStringLiteral("Login in Progrss..........."), panel);
    label->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label);
    // A short progress bar plays where the clip used to.
    bar_ = new QProgressBar(panel);
    bar_->setObjectName(QStringLiteral("Animation1"));
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(14);
    layout->addWidget(bar_);
    setFixedSize(300, 80);

    // The bar's fill and the close timer share one duration, so the window closes just as the bar
    // reaches 100.
    const int ms = uiTimings().loginAnimationMs;
    auto* fill = new QPropertyAnimation(bar_, "value", this);
    fill->setStartValue(0);
    fill->setEndValue(100);
    fill->setDuration(ms);
    fill->start();
    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("Timer1"));
    timer->setSingleShot(true);
    // When loggedIn creates this window with WA_DeleteOnClose, this close also deletes it.
    connect(timer, &QTimer::timeout, this, &QWidget::close);
    timer->start(ms);
}

}  // namespace payments
