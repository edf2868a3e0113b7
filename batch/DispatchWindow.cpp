/*
 * Shows the dispatch window: three batch-type check boxes, a combo box of originating accounts and
 * a download button. The combo box is filled once, at build time, through a Dispatch that shows no
 * progress. Clicking the button runs Salary, which copies the ticked boxes, the chosen account and
 * the copy folder into DispatchOptions and hands them to a fresh Dispatch that reports through a
 * splash. The button is disabled while the dispatch runs.
 */
#include "batch/DispatchWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "batch/SlipUploadWindow.h"
#include "core/AddUPDate.h"
#include "core/Progress.h"
#include "core/Prompt.h"

namespace payments {

FormDownLoad::FormDownLoad(AddUPDate& db, Prompt* prompt, QWidget* parent)
    : QWidget(parent), db_(db), prompt_(prompt, this) {
    setObjectName(QStringLiteral("FormDownLoad"));
    setWindowTitle(QStringLiteral("Download File"));
    build();
}

void FormDownLoad::build() {
    auto* root = new QVBoxLayout(this);

    auto* types = new QGroupBox(QStringLiteral("Payments"), this);
    auto* typeRows = new QVBoxLayout(types);
    // Each box is added to the group in call order, which gives the on-screen order slip format,
    // manual entry, template.
    auto check = [types, typeRows](const QString& name, const QString& caption) {
        auto* box = new QCheckBox(caption, types);
        box->setObjectName(name);
        typeRows->addWidget(box);
        return box;
    };
    CheckSlipFormat_ = check(QStringLiteral("CheckSlipFormat"), QStringLiteral("&Slip formated text file"));
    CheckManual_ = check(QStringLiteral("CheckManual"), QStringLiteral("&Manual Entry"));
    CheckSpecial_ = check(QStringLiteral("CheckSpecial"), QStringLiteral("&Template Based Payment"));
    root->addWidget(types);

    auto* account = new QHBoxLayout;
    cmbOrgAcc_ = namedCombo(QStringLiteral("cmbOrgAcc"), this);
    lblOrgAcc_ = captionFor(QStringLiteral("&Originating Account"), cmbOrgAcc_, this);
    lblOrgAcc_->setObjectName(QStringLiteral("lblOrgAcc"));
    account->addWidget(lblOrgAcc_);
    account->addWidget(cmbOrgAcc_, 1);
    root->addLayout(account);

    auto* buttons = new QHBoxLayout;
    CommandDownLoad_ = namedButton(QStringLiteral("CommandDownLoad"), QStringLiteral("&DownLoad File"), this);
    buttons->addStretch();
    buttons->addWidget(CommandDownLoad_);
    root->addLayout(buttons);
    root->addStretch();

    // The originating accounts, deciphered, in table order; the first one shown.
    try {
        // Only the account list is wanted here, so no progress display is shown.
        NullProgress none;
        Dispatch dispatch(db_, prompt_.get(), none);
        cmbOrgAcc_->addItems(dispatch.originatingAccounts());
    } catch (const std::exception&) {
        // An unreadable list stays empty; making a file then stops with its own message.
    }
    // With no accounts, the combo box stays empty and currentText() later gives an empty
    // originating account.
    if (cmbOrgAcc_->count() > 0) cmbOrgAcc_->setCurrentIndex(0);

    connect(CommandDownLoad_, &QPushButton::clicked, this, [this] { Salary(); });
}

std::array<QString, 3> FormDownLoad::Selection() const {
    return payments::Selection(CheckSlipFormat_->isChecked(), CheckManual_->isChecked(), CheckSpecial_->isChecked());
}

DispatchOutcome FormDownLoad::Salary() {
    SplashProgress splash(this, QStringLiteral("FormDownSplash"));
    Dispatch dispatch(db_, prompt_.get(), splash);
    dispatch.setWindow(this);
    // A printer set on the window replaces the summary printer only when one is present.
    // Otherwise, Dispatch keeps its default.
    if (printer_) dispatch.setPrinter(printer_);
    DispatchOptions o;
    o.slipFormat = CheckSlipFormat_->isChecked();
    o.manual = CheckManual_->isChecked();
    o.special = CheckSpecial_->isChecked();
    o.originatingAccount = cmbOrgAcc_->currentText();
    o.copyFolder = copyFolder_;
    // The button stays disabled while the dispatch runs, so a second click cannot start another
    // run during it.
    CommandDownLoad_->setEnabled(false);
    DispatchOutcome out = dispatch.Salary(o);
    CommandDownLoad_->setEnabled(true);
    return out;
}

}  // namespace payments
