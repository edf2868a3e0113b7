/*
 * Shows the payees of two templates side by side and copies ticked payees of the current template
 * into the new one. search() records the template codes the two lists show, in shownCurrent_ and
 * shownNew_, and refills both grids from TransferData::payees; only MSGrid1 has a tick column.
 * Changing either list, or pressing Search, refills both grids, which clears every tick.
 * transferClicked passes the ticked own codes with the recorded codes to TransferData::transfer
 * and searches again after a Yes.
 */
#include "batch/TransferDataWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/Prompt.h"
#include "payees/Templates.h"

namespace payments {

namespace {
// Only MSGrid1 has this fourth column; MSGrid2 is built with three columns.
constexpr int kTickColumn = 3;

QTableWidget* payeeGrid(const QString& name, int columns, QWidget* parent) {
    auto* grid = new QTableWidget(0, columns, parent);
    grid->setObjectName(name);
    QStringList headers{QStringLiteral("Code"), QStringLiteral("Payee Name"), QStringLiteral("Account No.")};
    // The tick column gets an empty header.
    if (columns > 3) headers << QString();
    grid->setHorizontalHeaderLabels(headers);
    QFont bold = grid->horizontalHeader()->font();
    bold.setBold(true);
    grid->horizontalHeader()->setFont(bold);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The minimum size follows the font: 48 digit widths across and 14 line heights down.
    grid->setMinimumWidth(parent->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 48);
    grid->setMinimumHeight(parent->fontMetrics().height() * 14);
    return grid;
}

void fillGrid(QTableWidget* grid, const std::vector<TransferRow>& rows, bool ticks) {
    // Setting the count to 0 first drops every old item, so each fill starts with fresh unchecked
    // ticks.
    grid->setRowCount(0);
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const TransferRow& row = rows[static_cast<size_t>(r)];
        grid->setItem(r, 0, new QTableWidgetItem(row.ownCode));
        grid->setItem(r, 1, new QTableWidgetItem(row.name));
        grid->setItem(r, 2, new QTableWidgetItem(row.accountNo));
        if (ticks) {
            auto* tick = new QTableWidgetItem;
            tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            tick->setCheckState(Qt::Unchecked);
            grid->setItem(r, kTickColumn, tick);
        }
    }
}
}  // namespace

FormTransferData::FormTransferData(AddUPDate& db, Prompt* prompt, QWidget* parent)
    : QWidget(parent), prompt_(prompt, this), data_(db, prompt_.get()) {
    setObjectName(QStringLiteral("FormTransferData"));
    setWindowTitle(QStringLiteral("Transfer Payee Data"));

    cmbCurrType_ = namedCombo(QStringLiteral("cmbCurrType"), this);
    cmdNewType_ = namedCombo(QStringLiteral("cmdNewType"), this);
    MSGrid1_ = payeeGrid(QStringLiteral("MSGrid1"), 4, this);
    MSGrid2_ = payeeGrid(QStringLiteral("MSGrid2"), 3, this);
    MSGrid1_->setAccessibleName(QStringLiteral("Payees of the current template"));
    MSGrid2_->setAccessibleName(QStringLiteral("Payees of the new template"));
    auto* cmdSearch = namedButton(QStringLiteral("cmdSearch"), QStringLiteral("&Search"), this);
    auto* cmdSelectAll = namedButton(QStringLiteral("cmdSelectAll"), QStringLiteral("Select &All"), this);
    auto* cmdTransfer = namedButton(QStringLiteral("cmdTransfer"), QStringLiteral("&Transfer >>"), this);
    auto* cmdExit = namedButton(QStringLiteral("cmdExit"), QStringLiteral("&Exit"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(captionFor(QStringLiteral("&Current Template"), cmbCurrType_, this), 0, 0);
    grid->addWidget(cmbCurrType_, 1, 0);
    grid->addWidget(captionFor(QStringLiteral("&New Template"), cmdNewType_, this), 0, 2);
    grid->addWidget(cmdNewType_, 1, 2);
    grid->addWidget(MSGrid1_, 2, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(cmdTransfer);
    middle->addStretch(1);
    grid->addLayout(middle, 2, 1);
    grid->addWidget(MSGrid2_, 2, 2);
    grid->setColumnStretch(0, 4);
    grid->setColumnStretch(2, 3);
    grid->setRowStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSearch);
    buttons->addWidget(cmdSelectAll);
    buttons->addStretch(1);
    buttons->addWidget(cmdExit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    setTabOrder(cmbCurrType_, cmdNewType_);
    setTabOrder(cmdNewType_, cmdSearch);
    setTabOrder(cmdSearch, MSGrid1_);
    setTabOrder(MSGrid1_, cmdSelectAll);
    setTabOrder(cmdSelectAll, cmdTransfer);
    setTabOrder(cmdTransfer, MSGrid2_);
    setTabOrder(MSGrid2_, cmdExit);

    std::vector<TemplateInfo> templates;
    try {
        // On failure the error is shown and both lists are filled from the empty vector.
        templates = readTemplates(db);
    } catch (const DbError& e) {
        prompt_.get().critical(e.description());
    }
    // The lists are filled before currentIndexChanged is connected, so filling them starts no
    // search. The single search below fills the grids.
    fillTemplateCombo(cmbCurrType_, templates);
    fillTemplateCombo(cmdNewType_, templates);

    // A template picked in either list is searched at once, so the grids always show the
    // templates the lists show and the ticks always belong to the current template.
    connect(cmbCurrType_, &QComboBox::currentIndexChanged, this, [this] { search(); });
    connect(cmdNewType_, &QComboBox::currentIndexChanged, this, [this] { search(); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { search(); });
    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { selectAll(); });
    connect(cmdTransfer, &QPushButton::clicked, this, [this] { transferClicked(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeWindow(this); });

    search();
}

void FormTransferData::search() {
    // The codes are recorded here so that a transfer uses the templates whose payees the grids
    // show.
    shownCurrent_ = shownTemplateCode(cmbCurrType_);
    shownNew_ = shownTemplateCode(cmdNewType_);
    try {
        fillGrid(MSGrid1_, data_.payees(shownCurrent_), true);
        fillGrid(MSGrid2_, data_.payees(shownNew_), false);
    } catch (const DbError& e) {
        prompt_.get().critical(e.description());
    }
}

// Ticks every row of MSGrid1 that has a tick item; MSGrid2 has none.
void FormTransferData::selectAll() {
    for (int r = 0; r < MSGrid1_->rowCount(); ++r)
        if (QTableWidgetItem* tick = MSGrid1_->item(r, kTickColumn)) tick->setCheckState(Qt::Checked);
}

void FormTransferData::transferClicked() {
    // Column 0 holds each row's own code. The list keeps grid order, and the recorded codes are
    // used rather than the lists' current text.
    QStringList ticked;
    for (int r = 0; r < MSGrid1_->rowCount(); ++r) {
        const QTableWidgetItem* tick = MSGrid1_->item(r, kTickColumn);
        if (tick && tick->checkState() == Qt::Checked) ticked << MSGrid1_->item(r, 0)->text();
    }
    // No leaves the window as it was, ticks included; after Yes both grids are read again.
    if (data_.transfer(shownCurrent_, shownNew_, ticked).confirmed) search();
}

}  // namespace payments
