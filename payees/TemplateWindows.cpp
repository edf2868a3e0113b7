/*
 * Builds the two template windows and wires their buttons to a TemplateStore, which does each
 * action and shows its own messages; the handlers here only refresh what the window shows. In
 * FormPerticular the grid lists every template. Picking a row copies it into the two boxes, Add
 * and Remove act on the boxes' text, and the grid is then rebuilt from the table.
 * FormAddRemoveCustomer fills three lists from one read of the templates and shows the payee count
 * of the template picked for deletion. It runs the delete or the copy on the codes the lists
 * carry, not on the names they show.
 */
#include "payees/TemplateWindows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/Progress.h"
#include "core/Prompt.h"
#include "payees/Templates.h"

namespace payments {

// ---------------------------------------------------------------- FormPerticular

FormPerticular::FormPerticular(AddUPDate& db, Prompt* prompt, QWidget* parent)
    : QWidget(parent), prompt_(prompt, this), store_(db, prompt_.get()) {
    setObjectName(QStringLiteral("FormPerticular"));
    setWindowTitle(QStringLiteral("Perticulars"));

    // The limits 2 and 20 match the store's code and name limits.
    txtCode_ = namedTextBox(QStringLiteral("txtCode"), 2, this);
    txtPerticular_ = namedTextBox(QStringLiteral("txtPerticular"), 20, this);
    // Widths are multiples of the width of 'W', so they follow the font: the code box is at most
    // four such characters wide.
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('W'));
    txtCode_->setMaximumWidth(charWidth * 4);
    txtPerticular_->setMinimumWidth(charWidth * 16);

    MSGrid1_ = new QTableWidget(0, 2, this);
    MSGrid1_->setObjectName(QStringLiteral("MSGrid1"));
    MSGrid1_->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Particuler / Tempalte")});
    MSGrid1_->setAccessibleName(QStringLiteral("Templates"));
    // The grid is read-only. Templates change only through the boxes and the buttons.
    MSGrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSGrid1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only one row can be selected, so rowSelected always reads a single row.
    MSGrid1_->setSelectionMode(QAbstractItemView::SingleSelection);
    MSGrid1_->verticalHeader()->hide();
    MSGrid1_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    MSGrid1_->horizontalHeader()->setStretchLastSection(true);
    QFont bold = MSGrid1_->horizontalHeader()->font();
    bold.setBold(true);
    MSGrid1_->horizontalHeader()->setFont(bold);
    MSGrid1_->setMinimumSize(charWidth * 26, charWidth * 14);

    auto* cmdAdd = namedButton(QStringLiteral("cmdAdd"), QStringLiteral("<<  &Add >>"), this);
    auto* cmdRemove = namedButton(QStringLiteral("cmdRemove"), QStringLiteral("<<  &Remove >>"), this);
    auto* cmdExit = namedButton(QStringLiteral("cmdExit"), QStringLiteral("<< Exit >>"), this);

    auto* boxes = new QGridLayout;
    boxes->addWidget(captionFor(QStringLiteral("&Code"), txtCode_, this), 0, 0);
    boxes->addWidget(txtCode_, 0, 1, Qt::AlignLeft);
    boxes->addWidget(captionFor(QStringLiteral("&Particular / Template"), txtPerticular_, this), 1, 0);
    boxes->addWidget(txtPerticular_, 1, 1);
    boxes->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdRemove);
    buttons->addStretch(1);
    buttons->addWidget(cmdExit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    layout->addWidget(MSGrid1_, 1);

    setTabOrder(txtCode_, txtPerticular_);
    setTabOrder(txtPerticular_, cmdAdd);
    setTabOrder(cmdAdd, cmdRemove);
    setTabOrder(cmdRemove, cmdExit);
    setTabOrder(cmdExit, MSGrid1_);

    // Selecting a row fills both boxes, so Remove acts on the template picked in the grid.
    connect(MSGrid1_, &QTableWidget::itemSelectionChanged, this, [this] { rowSelected(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { addClicked(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { removeClicked(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeWindow(this); });

    // Fills the grid once at opening. Later fills happen after Add and Remove.
    rebuildGrid();
}

void FormPerticular::rebuildGrid() {
    // Blocks the grid's signals while it is cleared and refilled. Otherwise itemSelectionChanged
    // would run rowSelected and overwrite the boxes mid-rebuild.
    const QSignalBlocker block(MSGrid1_);
    MSGrid1_->clearContents();
    std::vector<TemplateInfo> templates;
    try {
        // On a database error the message is shown and the grid is left with no rows.
        templates = store_.list();
    } catch (const DbError& e) {
        prompt_.get().critical(e.description());
    }
    MSGrid1_->setRowCount(static_cast<int>(templates.size()));
    for (int row = 0; row < static_cast<int>(templates.size()); ++row) {
        const TemplateInfo& t = templates[static_cast<size_t>(row)];
        MSGrid1_->setItem(row, 0, new QTableWidgetItem(t.code));
        MSGrid1_->setItem(row, 1, new QTableWidgetItem(t.name));
    }
}

void FormPerticular::rowSelected() {
    const int row = MSGrid1_->currentRow();
    // Does nothing when no row is current or the row has no item yet.
    if (row < 0 || !MSGrid1_->item(row, 0)) return;
    txtCode_->setText(MSGrid1_->item(row, 0)->text());
    // Every row filled by rebuildGrid has both columns, so the second item exists whenever the
    // first does.
    txtPerticular_->setText(MSGrid1_->item(row, 1)->text());
}

void FormPerticular::addClicked() {
    // On refusal the store has already shown why. The boxes keep their text so it can be
    // corrected.
    if (!store_.add(txtCode_->text(), txtPerticular_->text())) return;
    rebuildGrid();
    txtCode_->clear();
    txtPerticular_->clear();
    txtCode_->setFocus();
}

void FormPerticular::removeClicked() {
    const bool removed = store_.remove(txtCode_->text());
    // The grid is rebuilt whether or not removal succeeded, so it shows the table as it stands.
    // The boxes are cleared only after a removal.
    rebuildGrid();
    if (removed) {
        txtCode_->clear();
        txtPerticular_->clear();
    }
}

// ---------------------------------------------------------------- FormAddRemoveCustomer

FormAddRemoveCustomer::FormAddRemoveCustomer(AddUPDate& db, Prompt* prompt, QWidget* parent)
    : QWidget(parent), db_(db), prompt_(prompt, this), store_(db, prompt_.get()) {
    setObjectName(QStringLiteral("FormAddRemoveCustomer"));
    setWindowTitle(QStringLiteral("Add /Remove Customers"));

    cmbPerticulars_ = namedCombo(QStringLiteral("cmbPerticulars"), this);
    txtNoRecords_ = namedTextBox(QStringLiteral("txtNoRecords"), 0, this);
    // The count is shown only. It is recomputed by showCount, never typed.
    txtNoRecords_->setReadOnly(true);
    // Wide enough for about ten digits.
    txtNoRecords_->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10);
    auto* cmdDelete = namedButton(QStringLiteral("cmdDelete"), QStringLiteral("&Delete"), this);
    cmbPericularsChange_ = namedCombo(QStringLiteral("cmbPericularsChange"), this);
    cmbPerticularsNew_ = namedCombo(QStringLiteral("cmbPerticularsNew"), this);
    auto* cmdAdd = namedButton(QStringLiteral("cmdAdd"), QStringLiteral("&Add"), this);

    auto* deleteFrame = new QGroupBox(QStringLiteral("Delete Payees"), this);
    auto* deleteRow = new QGridLayout(deleteFrame);
    deleteRow->addWidget(captionFor(QStringLiteral("&Particulars"), cmbPerticulars_, this), 0, 0);
    deleteRow->addWidget(cmbPerticulars_, 1, 0);
    deleteRow->addWidget(captionFor(QStringLiteral("No. Of Records"), txtNoRecords_, this), 0, 1);
    deleteRow->addWidget(txtNoRecords_, 1, 1);
    deleteRow->addWidget(cmdDelete, 1, 2);
    deleteRow->setColumnStretch(0, 1);

    auto* copyFrame = new QGroupBox(QStringLiteral("Copy Payees"), this);
    auto* copyRow = new QGridLayout(copyFrame);
    copyRow->addWidget(captionFor(QStringLiteral("Particular&s"), cmbPericularsChange_, this), 0, 0);
    copyRow->addWidget(cmbPericularsChange_, 1, 0);
    copyRow->addWidget(captionFor(QStringLiteral("&New Particular"), cmbPerticularsNew_, this), 0, 1);
    copyRow->addWidget(cmbPerticularsNew_, 1, 1);
    copyRow->addWidget(cmdAdd, 1, 2);
    copyRow->setColumnStretch(0, 1);
    copyRow->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(deleteFrame);
    layout->addWidget(copyFrame);
    layout->addStretch(1);

    setTabOrder(cmbPerticulars_, txtNoRecords_);
    setTabOrder(txtNoRecords_, cmdDelete);
    setTabOrder(cmdDelete, cmbPericularsChange_);
    setTabOrder(cmbPericularsChange_, cmbPerticularsNew_);
    setTabOrder(cmbPerticularsNew_, cmdAdd);

    std::vector<TemplateInfo> templates;
    try {
        // One read serves all three lists. After a database error every list is empty and nothing
        // is shown.
        templates = readTemplates(db_);
    } catch (const DbError& e) {
        prompt_.get().critical(e.description());
    }
    // Each list shows the first template, which counts as picking it.
    for (QComboBox* combo : {cmbPerticulars_, cmbPericularsChange_, cmbPerticularsNew_})
        fillTemplateCombo(combo, templates);
    // Needed because the index-change signal is connected only below, so filling the lists did not
    // run showCount.
    showCount();

    connect(cmbPerticulars_, &QComboBox::currentIndexChanged, this, [this] { showCount(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { deleteClicked(); });
    // The "Add" button of the copy row runs the copy.
    connect(cmdAdd, &QPushButton::clicked, this, [this] { copyClicked(); });
}

void FormAddRemoveCustomer::showCount() {
    const QString code = shownTemplateCode(cmbPerticulars_);
    try {
        // When no template is shown, the box is left empty rather than showing 0.
        txtNoRecords_->setText(code.isEmpty() ? QString() : QString::number(countTemplatePayees(db_, code)));
    } catch (const DbError& e) {
        prompt_.get().critical(e.description());
    }
}

// Deletes the payees of the template shown in the delete row's own list.
void FormAddRemoveCustomer::deleteClicked() {
    store_.deleteAllPayees(shownTemplateCode(cmbPerticulars_));
    // The count is refreshed after a delete and also after a No answer.
    showCount();
}

void FormAddRemoveCustomer::copyClicked() {
    QtProgress progress(this);
    store_.copyPayees(shownTemplateCode(cmbPericularsChange_), shownTemplateCode(cmbPerticularsNew_), progress);
    // The window closes whatever the copy's result. The store has already shown success or the
    // error.
    closeWindow(this);
}

}  // namespace payments
