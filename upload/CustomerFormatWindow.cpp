/*
 * Builds the Customer Format window. It has start and end boxes for each slip-format field, start
 * and length boxes for the template-upload file, the general dispatch values, the user type, the
 * list of originating accounts, and Save and Exit buttons. The boxes are filled from
 * CustomerFormat::load when the window opens and read back into a CustomerFormatValues for
 * CustomerFormat::save. The window itself checks nothing beyond what the validators let through.
 * Accounts are added through CustomerFormat::checkNewAccount and removed by double-click or the
 * Delete key, which the window catches with an event filter on the list.
 */
#include "upload/CustomerFormatWindow.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "core/AddUPDate.h"

namespace payments {

namespace {
// A box for one column position. The validator lets through at most three digits, so the box may
// also be left empty. The width fits about five digits plus a small margin, so every position box
// lines up the same.
QLineEdit* positionBox(const QString& name, QWidget* parent) {
    QLineEdit* box = namedTextBox(name, 3, parent);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), box));
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    return box;
}
}  // namespace

// prompt_ is declared before format_ and so is built first, which lets format_ be constructed from
// what prompt_.get() returns.
FormCustomerFormat::FormCustomerFormat(AddUPDate& db, Prompt* prompt, QWidget* parent)
    : QWidget(parent), prompt_(prompt, this), format_(db, prompt_.get()) {
    setObjectName(QStringLiteral("FormCustomerFormat"));
    setWindowTitle(QStringLiteral("Customer Format"));

    // Slip-format file: start and end of each field.
    auto* slipFrame = new QGroupBox(QStringLiteral("Slip Formated Text File"), this);
    auto* slipGrid = new QGridLayout(slipFrame);
    slipGrid->addWidget(new QLabel(QStringLiteral("Start"), slipFrame), 0, 1, Qt::AlignHCenter);
    slipGrid->addWidget(new QLabel(QStringLiteral("End"), slipFrame), 0, 2, Qt::AlignHCenter);
    // One grid row per entry of kSlipFields, in its order, so slipStart_[i] and slipEnd_[i] belong
    // to kSlipFields[i]. Row 0 holds the column headings, hence the +1.
    for (size_t i = 0; i < kSlipFields.size(); ++i) {
        const SlipFieldInfo& f = kSlipFields[i];
        const int row = static_cast<int>(i) + 1;
        slipStart_[i] = positionBox(QLatin1String(f.startBox), slipFrame);
        slipEnd_[i] = positionBox(QLatin1String(f.endBox), slipFrame);
        slipEnd_[i]->setAccessibleName(QLatin1String(f.caption) + QStringLiteral(" End"));
        // The caption is made for the start box only; the end box is told apart by its own
        // accessible name.
        QLabel* caption = captionFor(QLatin1String(f.caption), slipStart_[i], slipFrame);
        slipStart_[i]->setAccessibleName(QLatin1String(f.caption) + QStringLiteral(" Start"));
        slipGrid->addWidget(caption, row, 0);
        slipGrid->addWidget(slipStart_[i], row, 1);
        slipGrid->addWidget(slipEnd_[i], row, 2);
    }
    // Only the caption column stretches, so the position boxes keep their narrow width.
    slipGrid->setColumnStretch(0, 1);

    // Template-upload file: start and length of the code and the amount.
    auto* uploadFrame = new QGroupBox(QStringLiteral("Template Upload Text file"), this);
    auto* uploadGrid = new QGridLayout(uploadFrame);
    txtCodeStart_ = positionBox(QStringLiteral("txtCodeStart"), uploadFrame);
    txtCodeLength_ = positionBox(QStringLiteral("txtCodeLength"), uploadFrame);
    txtAmoStart_ = positionBox(QStringLiteral("txtAmoStart"), uploadFrame);
    txtAmoLenght_ = positionBox(QStringLiteral("txtAmoLenght"), uploadFrame);
    uploadGrid->addWidget(captionFor(QStringLiteral("Code Start"), txtCodeStart_, uploadFrame), 0, 0);
    uploadGrid->addWidget(txtCodeStart_, 0, 1);
    uploadGrid->addWidget(captionFor(QStringLiteral("Code Length"), txtCodeLength_, uploadFrame), 0, 2);
    uploadGrid->addWidget(txtCodeLength_, 0, 3);
    uploadGrid->addWidget(captionFor(QStringLiteral("Amount Start"), txtAmoStart_, uploadFrame), 1, 0);
    uploadGrid->addWidget(txtAmoStart_, 1, 1);
    uploadGrid->addWidget(captionFor(QStringLiteral("Amount  Length"), txtAmoLenght_, uploadFrame), 1, 2);
    uploadGrid->addWidget(txtAmoLenght_, 1, 3);
    uploadGrid->setColumnStretch(0, 1);
    uploadGrid->setColumnStretch(2, 1);

    // General values for the dispatch files.
    auto* generalFrame = new QGroupBox(QStringLiteral("General Informations"), this);
    auto* general = new QFormLayout(generalFrame);
    txtOriginatCustomer_ = namedTextBox(QStringLiteral("txtOriginatCustomer"), 20, generalFrame);
    txtOriginateBranch_ = namedTextBox(QStringLiteral("txtOriginateBranch"), 20, generalFrame);
    txtGLAccount_ = namedTextBox(QStringLiteral("txtGLAccount"), 12, generalFrame);
    txtCommission_ = namedTextBox(QStringLiteral("txtCommission"), 12, generalFrame);
    txtTransPericular_ = namedTextBox(QStringLiteral("txtTransPericular"), 20, generalFrame);
    txtSlipCode_ = namedTextBox(QStringLiteral("txtSlipCode"), 5, generalFrame);
    cmdUserType_ = namedCombo(QStringLiteral("cmdUserType"), generalFrame);
    cmdUserType_->setMinimumContentsLength(14);
    // The items are the captions in kUserTypes, the same texts showValues looks up and readValues
    // hands on as userType.
    cmdUserType_->addItems(kUserTypes);
    general->addRow(captionFor(QStringLiteral("Originate Customer"), txtOriginatCustomer_, generalFrame),
                    txtOriginatCustomer_);
    general->addRow(captionFor(QStringLiteral("Originate Branch"), txtOriginateBranch_, generalFrame),
                    txtOriginateBranch_);
    general->addRow(captionFor(QStringLiteral("G.L.  Account No."), txtGLAccount_, generalFrame), txtGLAccount_);
    general->addRow(captionFor(QStringLiteral("Commission"), txtCommission_, generalFrame), txtCommission_);
    general->addRow(captionFor(QStringLiteral("Transaction Particulars"), txtTransPericular_, generalFrame),
                    txtTransPericular_);
    general->addRow(captionFor(QStringLiteral("SLIPS Transaction Code"), txtSlipCode_, generalFrame), txtSlipCode_);
    general->addRow(captionFor(QStringLiteral("&User Type"), cmdUserType_, generalFrame), cmdUserType_);

    // Originating accounts: typed in, listed, saved enciphered.
    auto* accountsFrame = new QGroupBox(QStringLiteral("Originating Account Numbers"), this);
    auto* accounts = new QGridLayout(accountsFrame);
    txtOrgiAccount_ = namedTextBox(QStringLiteral("txtOrgiAccount"), 12, accountsFrame);
    // Only digits and blanks can be typed. Trimming, the 12-digit limit and the duplicate check
    // happen in checkNewAccount when the account is added.
    txtOrgiAccount_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[ 0-9]*")), txtOrgiAccount_));
    auto* cmdAdd = namedButton(QStringLiteral("cmdAdd"), QStringLiteral("<< Add"), accountsFrame);
    lstOrgAccount_ = new QListWidget(accountsFrame);
    lstOrgAccount_->setObjectName(QStringLiteral("lstOrgAccount"));
    lstOrgAccount_->setToolTip(QStringLiteral("Double-click an account, or press Delete, to take it off the list"));
    // The window filters the list's events so that a Delete key press removes the selected account
    // (see eventFilter).
    lstOrgAccount_->installEventFilter(this);
    accounts->addWidget(captionFor(QStringLiteral("&New Account"), txtOrgiAccount_, accountsFrame), 0, 0);
    accounts->addWidget(txtOrgiAccount_, 1, 0);
    accounts->addWidget(cmdAdd, 1, 1);
    accounts->addWidget(captionFor(QStringLiteral("E&xsisting Accounts"), lstOrgAccount_, accountsFrame), 2, 0);
    accounts->addWidget(lstOrgAccount_, 3, 0, 1, 2);

    auto* cmdSaveAll = namedButton(QStringLiteral("cmdSaveAll"), QStringLiteral("&Save"), this);
    auto* cmdExit = namedButton(QStringLiteral("cmdExit"), QStringLiteral("&Exit"), this);

    auto* left = new QVBoxLayout;
    left->addWidget(slipFrame);
    left->addWidget(uploadFrame);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(generalFrame);
    right->addWidget(accountsFrame, 1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSaveAll);
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    // Tab order runs down the slip fields, start then end, then through the upload boxes, the
    // general values, the account controls and the buttons. Each widget is chained to the next
    // one.
    QList<QWidget*> order;
    for (size_t i = 0; i < kSlipFields.size(); ++i) order << slipStart_[i] << slipEnd_[i];
    order << txtCodeStart_ << txtCodeLength_ << txtAmoStart_ << txtAmoLenght_ << txtOriginatCustomer_
          << txtOriginateBranch_ << txtGLAccount_ << txtCommission_ << txtTransPericular_ << txtSlipCode_
          << cmdUserType_ << txtOrgiAccount_ << cmdAdd << lstOrgAccount_ << cmdSaveAll << cmdExit;
    for (qsizetype i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    // Clicking Add and pressing Enter in the account box do the same thing.
    connect(cmdAdd, &QPushButton::clicked, this, [this] { addAccount(); });
    connect(txtOrgiAccount_, &QLineEdit::returnPressed, this, [this] { addAccount(); });
    connect(lstOrgAccount_, &QListWidget::itemDoubleClicked, this, [this] { removeSelectedAccount(); });
    connect(cmdSaveAll, &QPushButton::clicked, this, [this] { saveClicked(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeWindow(this); });

    // The boxes start with what is stored; per load, a missing parameter row shows empty boxes and
    // Manual.
    showValues(format_.load());
}

// Only a Delete key press on the account list is taken. It removes the selected account and
// returns true, so the list never sees the key. Every other event goes on to the base class.
bool FormCustomerFormat::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstOrgAccount_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        removeSelectedAccount();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FormCustomerFormat::showValues(const CustomerFormatValues& v) {
    txtCodeStart_->setText(v.codeStart);
    txtCodeLength_->setText(v.codeLength);
    txtAmoStart_->setText(v.amountStart);
    txtAmoLenght_->setText(v.amountLength);
    for (size_t i = 0; i < kSlipFields.size(); ++i) {
        slipStart_[i]->setText(v.slip[i].start);
        slipEnd_[i]->setText(v.slip[i].end);
    }
    txtOriginatCustomer_->setText(v.originatCustomer);
    txtOriginateBranch_->setText(v.originateBranch);
    txtGLAccount_->setText(v.glAccount);
    txtCommission_->setText(v.commission);
    txtTransPericular_->setText(v.transPerticula);
    txtSlipCode_->setText(v.slipTransCode);
    // findText gives -1 for a caption not in the list, such as an empty userType, which leaves the
    // combo with no selection and an empty currentText.
    cmdUserType_->setCurrentIndex(cmdUserType_->findText(v.userType));
    // The account being typed is dropped too, so after a save the window shows only what was
    // stored.
    txtOrgiAccount_->clear();
    lstOrgAccount_->clear();
    lstOrgAccount_->addItems(v.accounts);
}

CustomerFormatValues FormCustomerFormat::readValues() const {
    CustomerFormatValues v;
    v.codeStart = txtCodeStart_->text();
    v.codeLength = txtCodeLength_->text();
    v.amountStart = txtAmoStart_->text();
    v.amountLength = txtAmoLenght_->text();
    // slip[i] is read from the boxes of kSlipFields[i], matching the order CustomerFormatValues
    // uses.
    for (size_t i = 0; i < kSlipFields.size(); ++i) v.slip[i] = {slipStart_[i]->text(), slipEnd_[i]->text()};
    v.originatCustomer = txtOriginatCustomer_->text();
    v.originateBranch = txtOriginateBranch_->text();
    v.glAccount = txtGLAccount_->text();
    v.commission = txtCommission_->text();
    v.transPerticula = txtTransPericular_->text();
    v.slipTransCode = txtSlipCode_->text();
    // With no selection, currentText is empty, and CustomerFormat receives that as an empty
    // userType.
    v.userType = cmdUserType_->currentText();
    for (int i = 0; i < lstOrgAccount_->count(); ++i) v.accounts << lstOrgAccount_->item(i)->text();
    return v;
}

// The typed account is checked against the accounts the list shows now. On success the padded form
// returned by checkNewAccount is listed and the box is cleared; otherwise the typed text stays for
// correcting. Focus goes back to the box either way, so accounts can be typed one after another.
void FormCustomerFormat::addAccount() {
    QStringList listed;
    for (int i = 0; i < lstOrgAccount_->count(); ++i) listed << lstOrgAccount_->item(i)->text();
    if (const auto account = format_.checkNewAccount(txtOrgiAccount_->text(), listed)) {
        lstOrgAccount_->addItem(*account);
        txtOrgiAccount_->clear();
    }
    txtOrgiAccount_->setFocus();
}

void FormCustomerFormat::removeSelectedAccount() {
    const int row = lstOrgAccount_->currentRow();
    // Nothing is removed unless a row is current and that item is actually selected, so a Delete
    // press or double-click after the selection was cleared does nothing.
    if (row < 0 || !lstOrgAccount_->currentItem() || !lstOrgAccount_->currentItem()->isSelected()) return;
    // takeItem hands the item over to the caller, so it is deleted here.
    delete lstOrgAccount_->takeItem(row);
}

// A successful save shows the window again as stored, as if it had been reopened.
void FormCustomerFormat::saveClicked() {
    // When save reports a problem nothing is reloaded, so the boxes keep what was typed for
    // correcting.
    if (format_.save(readValues())) showValues(format_.load());
}

}  // namespace payments
