/*
 * Builds four user windows (new account, modify account, change password and level names) that
 * gather input and hand it to UserAdmin. Each handler makes a short-lived Admin from
 * runState().DBObject and does nothing while that is null. After a successful write, a window
 * calls reset() to clear its fields and reload its lists. Both account windows use levelChoice, a
 * pair of lists that holds at most one chosen level; that entry becomes the account's level.
 * FormChangePass unlocks its controls step by step: old password, new password, confirmation, then
 * Ok.
 */
#include "core/ui/UserWindows.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/AddUPDate.h"
#include "core/Prompt.h"
#include "core/RunState.h"
#include "core/ui/UserAdmin.h"
#include "core/ui/Widgets.h"
#include "core/ui/WindowRegistry.h"

namespace payments {

namespace {

// The windows work on the program's one data-access object and report through its prompt.
struct Admin {
    // DBObject is read whenever an Admin is made, so each handler sees the current object rather
    // than one captured when the window was built.
    AddUPDate* db = runState().DBObject;
    explicit operator bool() const { return db != nullptr; }
    // Each call builds a new UserAdmin holding references to *db and its prompt; it is valid only
    // while that object lives.
    UserAdmin get() const { return UserAdmin(*db, db->prompt()); }
};

// An empty chosen list gives an empty string, which createAccount and updateAccount refuse with
// the level message.
QString firstEntry(const QListWidget* list) { return list->count() > 0 ? list->item(0)->text() : QString(); }

// The level choice of the account windows: "<< Add" takes the selected level while no level is
// chosen yet; "Remove >>" drops the selected chosen one. Double clicks do the same.
QGroupBox* levelChoice(QWidget* owner, const QString& title, const QString& existingCaption, QListWidget*& groups,
                       QListWidget*& userGroups) {
    // The two lists are handed back through the reference parameters so that the caller can keep
    // them as members.
    auto* box = new QGroupBox(title, owner);
    box->setObjectName(QStringLiteral("FrameLevels"));
    groups = listBox(QStringLiteral("ListGroups"), box);
    userGroups = listBox(QStringLiteral("ListUserGroups"), box);
    for (QListWidget* list : {groups, userGroups}) {
        list->setFixedWidth(130);
        list->setMinimumHeight(110);
    }
    auto* add = commandButton(QStringLiteral("CommandAdd"), QStringLiteral("<< Add"), box);
    auto* remove = commandButton(QStringLiteral("CommandRemove"), QStringLiteral("Remove >>"), box);
    auto* grid = new QGridLayout(box);
    grid->addWidget(captionLabel(QStringLiteral("User Groups"), userGroups, box), 0, 0);
    grid->addWidget(captionLabel(existingCaption, groups, box), 0, 2);
    grid->addWidget(userGroups, 1, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);
    grid->addWidget(groups, 1, 2);

    // The lambdas capture plain pointers; connecting with owner as context drops the connections
    // when owner is destroyed.
    QListWidget* g = groups;
    QListWidget* u = userGroups;
    auto doAdd = [g, u] {
        // Adds only when nothing is chosen yet and a row is current, so a second level needs a
        // Remove first.
        if (u->count() == 0 && g->currentItem()) u->addItem(g->currentItem()->text());
    };
    auto doRemove = [u] {
        // Deleting a QListWidgetItem also takes it out of its list.
        if (QListWidgetItem* item = u->currentItem()) delete item;
    };
    QObject::connect(add, &QPushButton::clicked, owner, doAdd);
    QObject::connect(remove, &QPushButton::clicked, owner, doRemove);
    QObject::connect(g, &QListWidget::itemDoubleClicked, owner, doAdd);
    // A double click on the chosen list deletes the clicked item itself, whichever row is current.
    QObject::connect(u, &QListWidget::itemDoubleClicked, owner, [](QListWidgetItem* item) { delete item; });
    return box;
}

void fillLevels(QListWidget* groups, QListWidget* userGroups) {
    groups->clear();
    userGroups->clear();
    Admin admin;
    // Only the existing-levels list is filled, with display names; so the SLevel an account stores
    // is a display name, not a code.
    if (admin) groups->addItems(admin.get().levelDisplayNames());
}

}  // namespace

// ---- FormAddUser ----

FormAddUser::FormAddUser(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormAddUser"));
    setWindowTitle(QStringLiteral("Users"));

    auto* details = new QGroupBox(QStringLiteral("Account Details ( For New Account )"), this);
    details->setObjectName(QStringLiteral("FrameAccount"));
    txtAccName_ = textBox(QStringLiteral("txtAccName"), details);
    txtPassword_ = textBox(QStringLiteral("txtPassword"), details, true);
    txtConPassword_ = textBox(QStringLiteral("txtConPassword"), details, true);
    txtEmpID_ = textBox(QStringLiteral("txtEmpID"), details);
    txtEmpName_ = textBox(QStringLiteral("txtEmpName"), details);
    auto* form = new QGridLayout(details);
    // Each row puts its caption in column 0 and its edit in column 1, numbered in array order.
    const std::pair<QString, QLineEdit*> rows[] = {
        {QStringLiteral("User Name     =>"), txtAccName_},     {QStringLiteral("Password            =>"), txtPassword_},
        {QStringLiteral("Confirm Password"), txtConPassword_}, {QStringLiteral("Employee ID"), txtEmpID_},
        {QStringLiteral("Employee Name"), txtEmpName_},
    };
    int r = 0;
    for (const auto& [caption, box] : rows) {
        form->addWidget(captionLabel(caption, box, details), r, 0);
        form->addWidget(box, r++, 1);
    }
    for (QLineEdit* box : {txtAccName_, txtPassword_, txtConPassword_, txtEmpID_, txtEmpName_})
        box->setMinimumWidth(190);

    QGroupBox* levels = levelChoice(this, QStringLiteral("Security Levels"), QStringLiteral("Exixsting Levels"),
                                    ListGroups_, ListUserGroups_);

    CommandCreAcc_ = commandButton(QStringLiteral("CommandCreAcc"), QStringLiteral("&Create Account"), this);
    auto* exit = commandButton(QStringLiteral("CommandExit"), QStringLiteral("&Exit"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(details);
    top->addWidget(levels);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CommandCreAcc_);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // Return moves the focus from field to field; on the confirmation field it runs
    // txtConPassword_Enter instead.
    connect(txtAccName_, &QLineEdit::returnPressed, this, [this] { txtPassword_->setFocus(); });
    connect(txtPassword_, &QLineEdit::returnPressed, this, [this] { txtConPassword_->setFocus(); });
    connect(txtConPassword_, &QLineEdit::returnPressed, this, &FormAddUser::txtConPassword_Enter);
    connect(txtEmpID_, &QLineEdit::returnPressed, this, [this] { txtEmpName_->setFocus(); });
    connect(txtEmpName_, &QLineEdit::returnPressed, this, [this] { CommandCreAcc_->setFocus(); });
    connect(CommandCreAcc_, &QPushButton::clicked, this, &FormAddUser::CommandCreAcc_Click);
    connect(exit, &QPushButton::clicked, this, [this] { closeWindow(this); });
    // Called here so that the level list is loaded as the window is built; it stays empty if
    // DBObject is null at that moment.
    reset();
}

void FormAddUser::reset() {
    for (QLineEdit* box : {txtAccName_, txtPassword_, txtConPassword_, txtEmpID_, txtEmpName_}) box->clear();
    // fillLevels clears both lists, so a level chosen before is dropped too.
    fillLevels(ListGroups_, ListUserGroups_);
    txtAccName_->setFocus();
}

void FormAddUser::txtConPassword_Enter() {
    // A mismatch clears both password fields and sends the focus back to the first. The message
    // needs a database object, but the clearing happens even without one.
    if (txtConPassword_->text() != txtPassword_->text()) {
        if (Admin admin; admin) admin.db->prompt().message(kInvalidPassword, Icon::Critical, kCreateUserTitle);
        txtPassword_->clear();
        txtConPassword_->clear();
        txtPassword_->setFocus();
        return;
    }
    txtEmpID_->setFocus();
}

void FormAddUser::CommandCreAcc_Click() {
    Admin admin;
    if (!admin) return;
    // createAccount repeats the confirmation check, so a click made without pressing Return is
    // still checked.
    const AccountInput in{txtAccName_->text(), txtPassword_->text(), txtConPassword_->text(),
                          txtEmpID_->text(),   txtEmpName_->text(),  firstEntry(ListUserGroups_)};
    // Only success resets; after a refusal the typed fields stay for correction.
    if (admin.get().createAccount(in)) reset();
}

// ---- FormModUser ----

FormModUser::FormModUser(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormModUser"));
    setWindowTitle(QStringLiteral("Users"));

    auto* frame = new QGroupBox(QStringLiteral("Modify User Account"), this);
    frame->setObjectName(QStringLiteral("FrameModify"));
    ListRegiUsers_ = listBox(QStringLiteral("ListRegiUsers"), frame);
    ListRegiUsers_->setFixedWidth(140);
    txtModAccName_ = textBox(QStringLiteral("txtModAccName"), frame);
    // Filled only from the list, so an update always names a user that was listed.
    txtModAccName_->setReadOnly(true);  // the login name is what the changes apply to
    txtModPassword_ = textBox(QStringLiteral("txtModPassword"), frame, true);
    txtModConPass_ = textBox(QStringLiteral("txtModConPass"), frame, true);
    txtModPassword_->setPlaceholderText(QStringLiteral("(unchanged)"));
    txtModConPass_->setPlaceholderText(QStringLiteral("(unchanged)"));
    txtModEmpID_ = textBox(QStringLiteral("txtModEmpID"), frame);
    txtModEmpName_ = textBox(QStringLiteral("txtModEmpName"), frame);
    for (QLineEdit* box : {txtModAccName_, txtModPassword_, txtModConPass_, txtModEmpID_, txtModEmpName_})
        box->setMinimumWidth(190);

    auto* users = new QVBoxLayout;
    users->addWidget(captionLabel(QStringLiteral("Registered Users"), ListRegiUsers_, frame));
    users->addWidget(ListRegiUsers_);
    auto* form = new QGridLayout;
    const std::pair<QString, QLineEdit*> rows[] = {
        {QStringLiteral("User Name"), txtModAccName_},        {QStringLiteral("Password"), txtModPassword_},
        {QStringLiteral("Confirm Password"), txtModConPass_}, {QStringLiteral("Employee ID"), txtModEmpID_},
        {QStringLiteral("Employee Name"), txtModEmpName_},
    };
    int r = 0;
    for (const auto& [caption, box] : rows) {
        form->addWidget(captionLabel(caption, box, frame), r, 0);
        form->addWidget(box, r++, 1);
    }
    // A stretch row after the last field keeps the fields at the top.
    form->setRowStretch(r, 1);
    auto* inner = new QHBoxLayout(frame);
    inner->addLayout(users);
    inner->addLayout(form);

    QGroupBox* levels =
        levelChoice(this, QStringLiteral("Levels"), QStringLiteral("Existing Levels"), ListGroups_, ListUserGroups_);

    auto* update = commandButton(QStringLiteral("CommandUpdate"), QStringLiteral("&Update Account"), this);
    auto* remove = commandButton(QStringLiteral("CommandDelAcc"), QStringLiteral("&Delete Account"), this);
    auto* exit = commandButton(QStringLiteral("CommandExi"), QStringLiteral("&Exit"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(update);
    buttons->addWidget(remove);
    buttons->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(frame, 1);
    top->addWidget(levels);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // currentTextChanged passes the new current row's text, whether it was reached by mouse or by
    // keyboard.
    connect(ListRegiUsers_, &QListWidget::currentTextChanged, this, &FormModUser::ListRegiUsers_Click);
    connect(update, &QPushButton::clicked, this, &FormModUser::CommandUpdate_Click);
    connect(remove, &QPushButton::clicked, this, &FormModUser::CommandDelAcc_Click);
    connect(exit, &QPushButton::clicked, this, [this] { closeWindow(this); });
    reset();
}

void FormModUser::reset() {
    for (QLineEdit* box : {txtModAccName_, txtModPassword_, txtModConPass_, txtModEmpID_, txtModEmpName_}) box->clear();
    fillLevels(ListGroups_, ListUserGroups_);
    // Clearing the list would emit currentTextChanged with an empty text; the blocker holds the
    // signals until reset returns, which also covers addItems.
    QSignalBlocker block(ListRegiUsers_);
    ListRegiUsers_->clear();
    if (Admin admin; admin) ListRegiUsers_->addItems(admin.get().userNames());
}

void FormModUser::ListRegiUsers_Click(const QString& name) {
    // The list makes its first row current when it takes the focus: show that row as chosen.
    if (QListWidgetItem* item = ListRegiUsers_->currentItem()) item->setSelected(true);
    ListUserGroups_->clear();
    // The fields are cleared before the lookup, so a failed lookup leaves them empty. The password
    // fields stay empty, so an update keeps the stored password unless one is typed.
    for (QLineEdit* box : {txtModAccName_, txtModPassword_, txtModConPass_, txtModEmpID_, txtModEmpName_}) box->clear();
    Admin admin;
    if (!admin || name.isEmpty()) return;
    const auto account = admin.get().account(name);
    if (!account) return;
    txtModAccName_->setText(account->name);
    txtModEmpID_->setText(account->employeeId);
    txtModEmpName_->setText(account->employeeName);
    // The stored level text goes straight into the chosen list, even if it is no longer among the
    // existing display names.
    if (!account->level.isEmpty()) ListUserGroups_->addItem(account->level);
}

void FormModUser::CommandUpdate_Click() {
    Admin admin;
    if (!admin) return;
    const AccountInput in{txtModAccName_->text(), txtModPassword_->text(), txtModConPass_->text(),
                          txtModEmpID_->text(),   txtModEmpName_->text(),  firstEntry(ListUserGroups_)};
    // Success reloads the users and clears the fields and level lists.
    if (admin.get().updateAccount(in)) reset();
}

void FormModUser::CommandDelAcc_Click() {
    Admin admin;
    const QListWidgetItem* item = ListRegiUsers_->currentItem();
    if (!admin || !item) return;
    // Deletion acts at once on the current row, and success closes the window instead of resetting
    // it.
    if (admin.get().deleteAccount(item->text())) closeWindow(this);
}

// ---- FormChangePass ----

FormChangePass::FormChangePass(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormChangePass"));
    setWindowTitle(QStringLiteral("Change Password"));
    txtOldPass_ = textBox(QStringLiteral("txtOldPass"), this, true);
    txtNewPass_ = textBox(QStringLiteral("txtNewPass"), this, true);
    txtConNewPass_ = textBox(QStringLiteral("txtConNewPass"), this, true);
    for (QLineEdit* box : {txtOldPass_, txtNewPass_, txtConNewPass_}) box->setMinimumWidth(180);
    CommandOk_ = commandButton(QStringLiteral("CommandOk"), QStringLiteral("&Ok"), this);
    auto* exit = commandButton(QStringLiteral("cmdExit"), QStringLiteral("&Exit"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(captionLabel(QStringLiteral("Old Password                =>"), txtOldPass_, this), 0, 0);
    grid->addWidget(txtOldPass_, 0, 1);
    grid->addWidget(captionLabel(QStringLiteral("New Password              =>"), txtNewPass_, this), 1, 0);
    grid->addWidget(txtNewPass_, 1, 1);
    grid->addWidget(captionLabel(QStringLiteral("Confirm New Password =>"), txtConNewPass_, this), 2, 0);
    grid->addWidget(txtConNewPass_, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CommandOk_);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(txtOldPass_, &QLineEdit::returnPressed, this, &FormChangePass::txtOldPass_Enter);
    connect(txtNewPass_, &QLineEdit::returnPressed, this, &FormChangePass::txtNewPass_Enter);
    connect(txtConNewPass_, &QLineEdit::returnPressed, this, &FormChangePass::txtConNewPass_Enter);
    connect(CommandOk_, &QPushButton::clicked, this, &FormChangePass::CommandOk_Click);
    connect(exit, &QPushButton::clicked, this, [this] { closeWindow(this); });
    reset();
}

void FormChangePass::reset() {
    for (QLineEdit* box : {txtOldPass_, txtNewPass_, txtConNewPass_}) box->clear();
    // Back to the first step: only the old password can be typed, and Ok is off.
    txtOldPass_->setEnabled(true);
    txtNewPass_->setEnabled(false);
    txtConNewPass_->setEnabled(false);
    CommandOk_->setEnabled(false);
    txtOldPass_->setFocus();
}

void FormChangePass::txtOldPass_Enter() {
    Admin admin;
    if (!admin) return;
    // The old password is checked against runState().LoginUser, the user who is signed in.
    if (admin.get().checkPassword(runState().LoginUser, txtOldPass_->text())) {
        txtNewPass_->setEnabled(true);
        txtNewPass_->setFocus();
        return;
    }
    admin.db->prompt().message(kInvalidPassword, Icon::Critical, kPasswordTitle);
    // On a wrong password the field is cleared and the later steps stay locked.
    txtOldPass_->clear();
}

void FormChangePass::txtNewPass_Enter() {
    // Return does nothing until the old password step has unlocked this field.
    if (!txtNewPass_->isEnabled()) return;
    txtConNewPass_->setEnabled(true);
    txtConNewPass_->setFocus();
}

void FormChangePass::txtConNewPass_Enter() {
    Admin admin;
    if (!admin || !txtConNewPass_->isEnabled()) return;
    // An empty new password is refused like a confirmation that differs.
    if (txtConNewPass_->text() != txtNewPass_->text() || txtNewPass_->text().isEmpty()) {
        admin.db->prompt().message(kInvalidPassword, Icon::Critical, kPasswordTitle);
        txtNewPass_->clear();
        txtConNewPass_->clear();
        txtNewPass_->setFocus();
        return;
    }
    // Locking both fields keeps the text Ok will save from changing after it was confirmed.
    txtNewPass_->setEnabled(false);
    txtConNewPass_->setEnabled(false);
    CommandOk_->setEnabled(true);
    CommandOk_->setFocus();
}

void FormChangePass::CommandOk_Click() {
    Admin admin;
    // The button is enabled only by the confirmation step.
    if (!admin || !CommandOk_->isEnabled()) return;
    // txtNewPass_ still holds the confirmed text, because the fields were locked, not cleared;
    // success returns the window to the first step.
    if (admin.get().changePassword(runState().LoginUser, txtNewPass_->text())) reset();
}

// ---- FormLevelNames ----

FormLevelNames::FormLevelNames(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormLevelNames"));
    setWindowTitle(QStringLiteral("Set Levels"));
    auto* frame = new QGroupBox(QStringLiteral("Level Names"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    ListSTDlevels_ = listBox(QStringLiteral("ListSTDlevels"), frame);
    txtLevelName_ = textBox(QStringLiteral("txtLevelName"), frame);
    ListSTDlevels_->setFixedSize(150, 130);
    txtLevelName_->setMinimumWidth(160);
    auto* modify = commandButton(QStringLiteral("CommandModify"), QStringLiteral("<< &Modify >>"), frame);
    auto* cancel = commandButton(QStringLiteral("CommandCancel"), QStringLiteral("<< &Cancel >>"), frame);

    auto* grid = new QGridLayout(frame);
    grid->addWidget(captionLabel(QStringLiteral("Standerd Levels"), ListSTDlevels_, frame), 0, 0);
    grid->addWidget(ListSTDlevels_, 1, 0, 4, 1);
    grid->addWidget(captionLabel(QStringLiteral("Level Name"), txtLevelName_, frame), 0, 1);
    grid->addWidget(txtLevelName_, 1, 1);
    grid->addWidget(modify, 2, 1);
    grid->addWidget(cancel, 3, 1);
    grid->setRowStretch(4, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);

    connect(ListSTDlevels_, &QListWidget::currentTextChanged, this, &FormLevelNames::ListSTDlevels_Click);
    // Return only moves the focus to Modify; nothing is saved until it is clicked.
    connect(txtLevelName_, &QLineEdit::returnPressed, this, [modify] { modify->setFocus(); });
    connect(modify, &QPushButton::clicked, this, &FormLevelNames::CommandModify_Click);
    connect(cancel, &QPushButton::clicked, this, [this] { closeWindow(this); });
    reset();
}

void FormLevelNames::reset() {
    txtLevelName_->clear();
    // The blocker keeps the clearing from calling ListSTDlevels_Click with an empty code.
    QSignalBlocker block(ListSTDlevels_);
    ListSTDlevels_->clear();
    if (Admin admin; admin) ListSTDlevels_->addItems(admin.get().levelCodes());
}

void FormLevelNames::ListSTDlevels_Click(const QString& code) {
    if (QListWidgetItem* item = ListSTDlevels_->currentItem()) item->setSelected(true);
    txtLevelName_->clear();
    Admin admin;
    if (!admin || code.isEmpty()) return;
    const QString name = admin.get().levelDisplayName(code);
    // A code without a display name leaves the field empty and gives it the focus for typing one.
    if (!name.isEmpty())
        txtLevelName_->setText(name);
    else
        txtLevelName_->setFocus();
}

void FormLevelNames::CommandModify_Click() {
    Admin admin;
    const QListWidgetItem* item = ListSTDlevels_->currentItem();
    if (!admin || !item) return;
    // Renames the current code. Users rows keep the level text they were saved with, since
    // renameLevel writes only the LevelName table.
    if (admin.get().renameLevel(item->text(), txtLevelName_->text())) reset();
}

}  // namespace payments
