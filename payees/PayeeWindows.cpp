/*
 * Builds the add and modify payee windows and turns widget events into PayeeEntry calls. Each
 * handler copies the boxes into form_ with readForm, lets PayeeEntry change the form, then writes
 * it back with showForm. Combo signals are blocked while the window refills them.
 * accountUsedForBranch_ holds the account text the home-bank branch was last derived from, so
 * leaving the box or saving re-derives the branch only after that text changed. finish either
 * keeps what the window shows or calls reset, which reads templates and banks again and starts a
 * fresh form.
 */
#include "payees/PayeeWindows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/Prompt.h"
#include "payees/Templates.h"

namespace payments {

// prompt_ is declared before entry_, so it is built first and entry_ can take its reference. build
// must run before reset, because reset fills the widgets that build creates.
PayeeWindow::PayeeWindow(Mode mode, AddUPDate& db, Prompt* prompt, QWidget* parent)
    : QWidget(parent), mode_(mode), db_(db), prompt_(prompt, this), entry_(db, prompt_.get()) {
    build();
    reset();
}

void PayeeWindow::build() {
    const bool add = mode_ == Mode::Add;
    setObjectName(add ? QStringLiteral("FormNewPayee") : QStringLiteral("FormModifyPayee"));
    setWindowTitle(add ? QStringLiteral("Add New Payee") : QStringLiteral("Modify Payee Data"));

    // Object names are kept per mode: the code box is "txtTeachCode" in the add window and
    // "txtTechCode" in the modify window.
    cmbPerticular_ = namedCombo(QStringLiteral("cmbPerticular"), this);
    txtCode_ = namedTextBox(add ? QStringLiteral("txtTeachCode") : QStringLiteral("txtTechCode"), 10, this);
    txtTeachName_ = namedTextBox(QStringLiteral("txtTeachName"), 50, this);
    txtBankAccNumb_ = namedTextBox(QStringLiteral("txtBankAccNumb"), 12, this);
    // Digits, and blanks around them, which are trimmed.
    txtBankAccNumb_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[ 0-9]*")), txtBankAccNumb_));
    ComboBankName_ = namedCombo(QStringLiteral("ComboBankName"), this);
    txtBankCode_ = namedTextBox(QStringLiteral("txtBankCode"), 0, this);
    ComboBranchName_ = namedCombo(QStringLiteral("ComboBranchName"), this);
    txtBranchCode_ = namedTextBox(QStringLiteral("txtBranchCode"), 0, this);
    // The bank and branch code boxes are filled only from picks. readForm still reads them, and
    // saveClicked tests the bank code box.
    txtBankCode_->setEnabled(false);
    txtBranchCode_->setEnabled(false);

    // Widths are counted in widths of the digit '0', so the boxes scale with the font. For
    // example, the 12-digit account box gets 17 digit widths.
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    txtCode_->setMaximumWidth(charWidth * 14);
    txtBankAccNumb_->setMaximumWidth(charWidth * 17);
    txtBankCode_->setMaximumWidth(charWidth * 8);
    txtBranchCode_->setMaximumWidth(charWidth * 8);
    txtTeachName_->setMinimumWidth(charWidth * 40);

    CommandSave_ =
        namedButton(QStringLiteral("CommandSave"), add ? QStringLiteral("&Save") : QStringLiteral("&Update"), this);
    // In the add window CommandDelete_ stays null, and the layout, the tab order and the
    // connections below test for that.
    if (!add) CommandDelete_ = namedButton(QStringLiteral("CommandDelete"), QStringLiteral("&Delete"), this);
    CommandExit_ = namedButton(QStringLiteral("CommandExit"), QStringLiteral("&Exit"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(captionFor(QStringLiteral("&Template"), cmbPerticular_, this), 0, 0);
    grid->addWidget(cmbPerticular_, 0, 1, 1, 3);
    grid->addWidget(captionFor(QStringLiteral("Payee &Code"), txtCode_, this), 1, 0);
    grid->addWidget(txtCode_, 1, 1);
    grid->addWidget(captionFor(QStringLiteral("Payee Account &Name"), txtTeachName_, this), 2, 0);
    grid->addWidget(txtTeachName_, 2, 1, 1, 3);
    grid->addWidget(captionFor(QStringLiteral("Payee Bank &A/C No."), txtBankAccNumb_, this), 3, 0);
    grid->addWidget(txtBankAccNumb_, 3, 1);
    grid->addWidget(captionFor(QStringLiteral("&Bank Name"), ComboBankName_, this), 4, 0);
    grid->addWidget(ComboBankName_, 4, 1);
    grid->addWidget(captionFor(QStringLiteral("Bank Code"), txtBankCode_, this), 4, 2, Qt::AlignRight);
    grid->addWidget(txtBankCode_, 4, 3);
    grid->addWidget(captionFor(QStringLiteral("B&ranch Name"), ComboBranchName_, this), 5, 0);
    grid->addWidget(ComboBranchName_, 5, 1);
    grid->addWidget(captionFor(QStringLiteral("Branch Code"), txtBranchCode_, this), 5, 2, Qt::AlignRight);
    grid->addWidget(txtBranchCode_, 5, 3);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CommandSave_);
    if (CommandDelete_) buttons->addWidget(CommandDelete_);
    buttons->addWidget(CommandExit_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // Chains the tab order from the template combo to Save. Delete is put between Save and Exit
    // only when it exists.
    QWidget* order[] = {cmbPerticular_, txtCode_,         txtTeachName_, txtBankAccNumb_,
                        ComboBankName_, ComboBranchName_, CommandSave_};
    for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
    if (CommandDelete_) setTabOrder(CommandSave_, CommandDelete_);
    setTabOrder(CommandDelete_ ? CommandDelete_ : CommandSave_, CommandExit_);

    // QComboBox::activated fires only when the user picks an entry, not on setCurrentIndex. The
    // window's own refills therefore never run the pick handlers.
    connect(cmbPerticular_, &QComboBox::activated, this, [this] { templatePicked(); });
    connect(ComboBankName_, &QComboBox::activated, this, [this] { bankPicked(); });
    connect(ComboBranchName_, &QComboBox::activated, this, [this] { branchPicked(); });
    connect(txtCode_, &QLineEdit::returnPressed, this, [this] { codeEntered(); });
    connect(txtTeachName_, &QLineEdit::returnPressed, this, [this] { txtBankAccNumb_->setFocus(); });
    connect(txtBankAccNumb_, &QLineEdit::returnPressed, this, [this] { accountEntered(); });
    // Return fires both returnPressed and editingFinished. After accountEntered has recorded the
    // account, accountLeft finds it unchanged and returns without a second lookup.
    connect(txtBankAccNumb_, &QLineEdit::editingFinished, this, [this] { accountLeft(); });
    connect(CommandSave_, &QPushButton::clicked, this, [this] { saveClicked(); });
    if (CommandDelete_) connect(CommandDelete_, &QPushButton::clicked, this, [this] { deleteClicked(); });
    connect(CommandExit_, &QPushButton::clicked, this, [this] { closeWindow(this); });
}

void PayeeWindow::reset() {
    {
        const QSignalBlocker block(cmbPerticular_);
        std::vector<TemplateInfo> templates;
        // On a DbError the message is shown and the combo is filled from an empty list.
        try {
            templates = readTemplates(db_);
        } catch (const DbError& e) {
            prompt_.get().critical(e.description());
        }
        fillTemplateCombo(cmbPerticular_, templates);
    }
    {
        const QSignalBlocker block(ComboBankName_);
        ComboBankName_->clear();
        ComboBankName_->addItems(entry_.bankNames());
    }
    // Showing the first template counts as picking it.
    form_ = entry_.freshForm(shownTemplateCode(cmbPerticular_));
    // Records the account the fresh form's branch was derived from, so leaving the empty box does
    // not derive it again.
    accountUsedForBranch_ = form_.account;
    showForm();
    txtCode_->setFocus();
}

// Copies only what the boxes show. templateCode, branchNames and loadedCode keep the values last
// set by templatePicked or PayeeEntry.
void PayeeWindow::readForm() {
    form_.ownCode = txtCode_->text();
    form_.name = txtTeachName_->text();
    form_.account = txtBankAccNumb_->text();
    form_.bankName = ComboBankName_->currentText();
    form_.bankCode = txtBankCode_->text();
    form_.branchName = ComboBranchName_->currentText();
    form_.branchCode = txtBranchCode_->text();
}

void PayeeWindow::showForm() {
    txtCode_->setText(form_.ownCode);
    txtTeachName_->setText(form_.name);
    txtBankAccNumb_->setText(form_.account);
    {
        const QSignalBlocker block(ComboBankName_);
        // findText gives -1 when the bank name is not listed, which leaves no bank selected.
        // indexOf below does the same for the branch.
        ComboBankName_->setCurrentIndex(ComboBankName_->findText(form_.bankName, Qt::MatchExactly));
    }
    txtBankCode_->setText(form_.bankCode);
    {
        const QSignalBlocker block(ComboBranchName_);
        // The branch list is rebuilt from form_.branchNames on every show, so it always matches
        // the bank in the form.
        ComboBranchName_->clear();
        ComboBranchName_->addItems(form_.branchNames);
        ComboBranchName_->setCurrentIndex(form_.branchNames.indexOf(form_.branchName));
    }
    txtBranchCode_->setText(form_.branchCode);
    // A loaded payee keeps its code and template until the window starts afresh.
    const bool loaded = !form_.loadedCode.isEmpty();
    txtCode_->setEnabled(!loaded);
    cmbPerticular_->setEnabled(!loaded);
}

// Only notes the code; nothing is looked up until a save or a code check uses it.
void PayeeWindow::templatePicked() { form_.templateCode = shownTemplateCode(cmbPerticular_); }

void PayeeWindow::bankPicked() {
    readForm();
    entry_.pickBank(form_);
    // Recording the account after pickBank marks the branch as derived from that text. accountLeft
    // and saveClicked skip re-deriving until the text changes.
    accountUsedForBranch_ = form_.account;
    showForm();
}

void PayeeWindow::branchPicked() {
    readForm();
    entry_.pickBranch(form_);
    showForm();
}

void PayeeWindow::codeEntered() {
    readForm();
    // In the add window, a code already taken is cleared by checkNewCode, and showForm writes the
    // cleared box back.
    if (mode_ == Mode::Add) {
        if (entry_.checkNewCode(form_)) {
            txtTeachName_->setFocus();
        } else {
            showForm();
            txtCode_->setFocus();
        }
        return;
    }
    // A successful load sets loadedCode, and showForm then locks the code box and the template
    // combo.
    if (entry_.load(form_)) {
        accountUsedForBranch_ = form_.account;
        showForm();
        txtTeachName_->setFocus();
    } else {
        showForm();
        txtCode_->setFocus();
    }
}

// Entering the account acts as a bank pick, so a home-bank account fills its branch at once.
void PayeeWindow::accountEntered() {
    ComboBankName_->setFocus();
    bankPicked();
}

// A home-bank branch follows the account number also when the user leaves the box without Enter,
// so the branch saved always matches the account saved.
void PayeeWindow::accountLeft() {
    // Acts only for the home bank and only when the account text differs from the one last used.
    // For example, typing "1234567" and tabbing away derives branch "234".
    if (txtBankCode_->text() != kHomeBankCode || txtBankAccNumb_->text() == accountUsedForBranch_) return;
    bankPicked();
}

void PayeeWindow::saveClicked() {
    readForm();
    // Derives the branch again here too, so a save never stores a home-bank branch taken from an
    // older account text.
    if (form_.bankCode == kHomeBankCode && form_.account != accountUsedForBranch_) {
        entry_.pickBank(form_);
        accountUsedForBranch_ = form_.account;
    }
    finish(mode_ == Mode::Add ? entry_.save(form_) : entry_.update(form_));
}

// The confirmation question is asked by PayeeEntry::remove. A refusal or a failure comes back as
// Stay.
void PayeeWindow::deleteClicked() {
    readForm();
    finish(entry_.remove(form_));
}

void PayeeWindow::finish(PayeeEntry::Result result) {
    if (result == PayeeEntry::Result::Stay) {
        accountUsedForBranch_ = form_.account;
        showForm();
        (txtCode_->isEnabled() ? txtCode_ : txtTeachName_)->setFocus();
        return;
    }
    // Written and NothingWritten both rebuild the window as if it were newly opened.
    reset();
}

}  // namespace payments
