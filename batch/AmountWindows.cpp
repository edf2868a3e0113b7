/*
 * Provides three batch windows and the amount edit box they use. FormAddSpAmount edits the
 * per-payee amounts of one template through amounts_ and saves them on request. FormAddDownTable
 * builds a list of chosen templates and hands it to addTemplatesToBatch. FormAuthorized ticks
 * batch rows in auth_ and stores the ticks. Each grid is rebuilt from its model by loadGrid, with
 * a bold total row after the last data row. registerAmountWindows registers factories that open
 * the windows on the run state's database.
 */
#include "core/WindowParts.h"
#include "batch/AmountWindows.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "batch/AddToBatch.h"
#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/Money.h"
#include "core/Progress.h"
#include "core/Prompt.h"
#include "core/RunState.h"
#include "core/ui/WindowRegistry.h"
#include "payees/Templates.h"

namespace payments {

namespace {

// Asked before a save or a clear of amounts.
inline const QString kAreYouSure = QStringLiteral("Are You Sure......");



// A read-only grid cell.
QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    // Cells are enabled and selectable but not editable; the amount cells add the editable flag
    // themselves.
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(align);
    return item;
}

const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

QTableWidget* grid(const QString& name, const QStringList& headers, QWidget* parent) {
    auto* g = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(headers);
    QFont bold = g->horizontalHeader()->font();
    bold.setBold(true);
    g->horizontalHeader()->setFont(bold);
    g->verticalHeader()->setVisible(false);
    // Rows are one font line plus 8 pixels high.
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 8);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setAlternatingRowColors(true);
    return g;
}

QTableWidgetItem* totalCaption() {
    QTableWidgetItem* item = cell(QStringLiteral("Total"));
    QFont f = item->font();
    f.setBold(true);
    item->setFont(f);
    return item;
}

template <typename Window>
void registerWith(const QString& name) {
    // With no database in the run state the factory returns nullptr instead of a window; the
    // window gets no prompt of its own.
    registerWindow(name, [](QWidget* parent) -> QWidget* {
        AddUPDate* db = runState().DBObject;
        return db ? new Window(*db, nullptr, parent) : nullptr;
    });
}

// Column indexes shared by the grid code, the delegate and the key filters: the amount column of
// the manual-amount grid and the tick column of the authorisation grid.
constexpr int kAmountColumn = 5;
constexpr int kTickColumn = 7;

}  // namespace

void registerAmountWindows() {
    registerWith<FormAddSpAmount>(QStringLiteral("FormAddSpAmount"));
    registerWith<FormAddDownTable>(QStringLiteral("FormAddDownTable"));
    registerWith<FormAuthorized>(QStringLiteral("FormAuthorized"));
}

// ----- the amount edit box -----

QWidget* AmountDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
    // The name TextB is how saveClicked finds an edit box that is still open.
    auto* box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("TextB"));
    box->setAccessibleName(QStringLiteral("Amount"));
    box->setAlignment(Qt::AlignRight);
    box->setFrame(false);
    return box;
}

void AmountDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = static_cast<QLineEdit*>(editor);
    box->setText(index.data().toString());
    // The whole amount is selected, so typing replaces it instead of appending to it.
    box->selectAll();
}

void AmountDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    const QString typed = static_cast<QLineEdit*>(editor)->text();
    // An empty optional means the text is not an amount in range; the cell keeps its old text and
    // only the refusal signal is sent.
    const auto cents = ManualAmounts::readTyped(typed);
    if (!cents) {
        emit amountRefused(index.row(), typed);
        return;
    }
    // The cell gets the formatted form of the cents, not the typed text, so every amount shows in
    // one format.
    model->setData(index, formatAmount(*cents));
    emit amountTyped(index.row(), *cents);
}

bool AmountDelegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Up or Down commits the typed amount through setModelData and closes the box; returning
        // true keeps the key from reaching the editor.
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            auto* editor = qobject_cast<QWidget*>(object);
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ----- FormAddSpAmount -----

FormAddSpAmount::FormAddSpAmount(AddUPDate& db, Prompt* prompt, QWidget* parent)
    : QWidget(parent), db_(db), windowPrompt_(prompt, this), amounts_(db) {
    prompt_ = &windowPrompt_.get();
    setObjectName(QStringLiteral("FormAddSpAmount"));
    setWindowTitle(QStringLiteral("Manual Update"));
    build();
    // A failure to read templates is reported, and the window still opens with an empty combo.
    try {
        fillTemplateCombo(cmbPerticular_, readTemplates(db_));
    } catch (const DbError& e) {
        prompt_->critical(e.message());
    }
    connect(cmbPerticular_, &QComboBox::currentIndexChanged, this, [this] { templatePicked(); });
    // Called once directly, because filling the combo happens before the connect, so the grid is
    // first loaded here.
    templatePicked();
}

FormAddSpAmount::~FormAddSpAmount() = default;

void FormAddSpAmount::build() {
    auto* layout = new QVBoxLayout(this);
    cmbPerticular_ = new QComboBox(this);
    cmbPerticular_->setObjectName(QStringLiteral("cmbPerticular"));
    cmbPerticular_->setMinimumContentsLength(24);
    auto* top = new QHBoxLayout;
    top->addWidget(captionFor(QStringLiteral("&Template"), cmbPerticular_, this));
    top->addWidget(cmbPerticular_);
    top->addStretch(1);
    layout->addLayout(top);

    MSGrid1_ = grid(QStringLiteral("MSGrid1"),
                    {QStringLiteral("Code"), QStringLiteral("Account Name"), QStringLiteral("Account Number"),
                     QStringLiteral("Bank"), QStringLiteral("Branch"), QStringLiteral("Amount")},
                    this);
    MSGrid1_->setAccessibleName(QStringLiteral("Payees"));
    const int widths[] = {70, 200, 125, 170, 130, 110};
    for (int c = 0; c < 6; ++c) MSGrid1_->setColumnWidth(c, widths[c]);
    MSGrid1_->horizontalHeader()->setStretchLastSection(true);
    // AnyKeyPressed lets typing a digit on a cell open the edit box straight away.
    MSGrid1_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    MSGrid1_->setMinimumSize(835, 320);
    auto* delegate = new AmountDelegate(MSGrid1_);
    MSGrid1_->setItemDelegateForColumn(kAmountColumn, delegate);
    connect(delegate, &AmountDelegate::amountTyped, this, [this](int row, long long cents) { amountTyped(row, cents); });
    // The refusal is shown once the edit box has closed, so the message box does not disturb it.
    connect(delegate, &AmountDelegate::amountRefused, this,
            [this](int row, const QString& typed) { amountRefused(row, typed); }, Qt::QueuedConnection);
    // A row of -1 (no current cell) leaves lastRow_ unchanged.
    connect(MSGrid1_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0) lastRow_ = row;
    });
    // The grid's key presses go to eventFilter below first, for the Enter key.
    MSGrid1_->installEventFilter(this);
    layout->addWidget(MSGrid1_, 1);

    Label1_ = valueLabel(QStringLiteral("Label1"), this);
    Label1_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1_->setMinimumWidth(140);
    QFont bold = Label1_->font();
    bold.setBold(true);
    Label1_->setFont(bold);
    Label1_->setFrameShape(QFrame::StyledPanel);
    auto* totalCaptionLabel = captionFor(QStringLiteral("Total Amount"), Label1_, this);

    CommandSave_ = namedButton(QStringLiteral("CommandSave"), QStringLiteral("&Save"), this);
    cmdClear_ = namedButton(QStringLiteral("cmdClear"), QStringLiteral("&Clear Amounts"), this);
    CommandExit_ = namedButton(QStringLiteral("CommandExit"), QStringLiteral("&Exit"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CommandSave_);
    bottom->addWidget(cmdClear_);
    bottom->addWidget(CommandExit_);
    bottom->addStretch(1);
    bottom->addWidget(totalCaptionLabel);
    bottom->addWidget(Label1_);
    layout->addLayout(bottom);

    connect(CommandSave_, &QPushButton::clicked, this, [this] { saveClicked(); });
    connect(cmdClear_, &QPushButton::clicked, this, [this] { clearClicked(); });
    connect(CommandExit_, &QPushButton::clicked, this, [this] { closeWindow(this); });
}

void FormAddSpAmount::templatePicked() {
    try {
        amounts_.load(shownTemplateCode(cmbPerticular_));
    } catch (const DbError& e) {
        prompt_->critical(e.message());
    }
    loadGrid();
}

void FormAddSpAmount::loadGrid() {
    const auto& rows = amounts_.rows();
    const int n = static_cast<int>(rows.size());
    MSGrid1_->clearContents();
    // One extra row holds the total. For example, 3 payees fill rows 0 to 2 and the total goes in
    // row 3; its cells are not editable.
    MSGrid1_->setRowCount(n + 1);
    for (int r = 0; r < n; ++r) {
        const ManualAmountRow& p = rows[static_cast<size_t>(r)];
        MSGrid1_->setItem(r, 0, cell(p.ownCode));
        MSGrid1_->setItem(r, 1, cell(p.name));
        MSGrid1_->setItem(r, 2, cell(p.accountNo));
        MSGrid1_->setItem(r, 3, cell(p.bankName));
        MSGrid1_->setItem(r, 4, cell(p.branchName));
        QTableWidgetItem* amount = cell(formatAmount(p.amount), kRight);
        amount->setFlags(amount->flags() | Qt::ItemIsEditable);
        MSGrid1_->setItem(r, kAmountColumn, amount);
    }
    MSGrid1_->setItem(n, 0, totalCaption());
    for (int c = 1; c < kAmountColumn; ++c) MSGrid1_->setItem(n, c, cell(QString()));
    QTableWidgetItem* total = cell(formatAmount(amounts_.total()), kRight);
    QFont f = total->font();
    f.setBold(true);
    total->setFont(f);
    MSGrid1_->setItem(n, kAmountColumn, total);
    // The same total is shown in the grid's last row and in Label1.
    showValue(Label1_, formatAmount(amounts_.total()));
    lastRow_ = 0;
    // The cursor starts on the first row's amount, so Enter or typing edits it at once.
    MSGrid1_->setCurrentCell(0, kAmountColumn);
}

bool FormAddSpAmount::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the grid opens the edit box over the current row's amount. (While the box is open
    // the keys go to the box, not to the grid.)
    if (watched == MSGrid1_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int row = MSGrid1_->currentRow();
        // The upper bound keeps Enter on the total row from opening an editor.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && row >= 0 &&
            row < static_cast<int>(amounts_.rows().size())) {
            const QModelIndex index = MSGrid1_->model()->index(row, kAmountColumn);
            MSGrid1_->setCurrentIndex(index);
            MSGrid1_->edit(index);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Only the model takes the amount; the grid's total row and Label1 are redrawn by loadGrid, which
// runs after a save or clear.
void FormAddSpAmount::amountTyped(int row, long long cents) { amounts_.setAmount(row, cents); }

void FormAddSpAmount::amountRefused(int row, const QString& typed) {
    // A row outside the model, such as the total row, is ignored.
    if (row < 0 || row >= static_cast<int>(amounts_.rows().size())) return;
    const QString kept = formatAmount(amounts_.rows()[static_cast<size_t>(row)].amount);
    prompt_->critical(QStringLiteral("Invalid Amount\n\n\"%1\" is not an amount from 0.00 to %2. The amount stays %3.")
                          .arg(typed, formatAmount(kMaxAmount), kept));
    // The cell is set back to the amount the model still holds.
    if (QTableWidgetItem* item = MSGrid1_->item(row, kAmountColumn)) item->setText(kept);
}

void FormAddSpAmount::saveClicked() {
    // An amount still in the edit box belongs to what is saved.
    if (auto* editor = MSGrid1_->findChild<QLineEdit*>(QStringLiteral("TextB"))) {
        auto* delegate = MSGrid1_->itemDelegateForColumn(kAmountColumn);
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    // Answering No returns before any change.
    if (!prompt_->askYesNo(kAreYouSure)) return;
    try {
        amounts_.save();
    } catch (const DbError& e) {
        prompt_->critical(e.message() + QStringLiteral("\n\nNothing was saved."));
        return;
    }
    // The grid is reloaded from the saved state; after a failed save it keeps what was typed.
    loadGrid();
}

void FormAddSpAmount::clearClicked() {
    if (!prompt_->askYesNo(kAreYouSure)) return;
    try {
        // The grid is reloaded even after a failure, so it shows what the model holds.
        amounts_.clearAll();
    } catch (const DbError& e) {
        prompt_->critical(e.message());
    }
    loadGrid();
}

// ----- FormAddDownTable -----

FormAddDownTable::FormAddDownTable(AddUPDate& db, Prompt* prompt, QWidget* parent)
    : QWidget(parent), db_(db), windowPrompt_(prompt, this) {
    prompt_ = &windowPrompt_.get();
    setObjectName(QStringLiteral("FormAddDownTable"));
    setWindowTitle(QStringLiteral("Add to Download"));
    build();
    try {
        for (const TemplateInfo& t : readTemplates(db_)) {
            // The list shows the template name; its code is kept in UserRole and identifies it
            // from here on.
            auto* item = new QListWidgetItem(t.name, List1_);
            item->setData(Qt::UserRole, t.code);
        }
    } catch (const DbError& e) {
        prompt_->critical(e.message());
    }
    // With a current row, Select works at once without a click.
    if (List1_->count() > 0) List1_->setCurrentRow(0);
}

FormAddDownTable::~FormAddDownTable() = default;

void FormAddDownTable::build() {
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;

    auto* existing = new QGroupBox(QStringLiteral("Existing Templates"), this);
    List1_ = new QListWidget(existing);
    List1_->setObjectName(QStringLiteral("List1"));
    List1_->setAccessibleName(QStringLiteral("Existing Templates"));
    (new QVBoxLayout(existing))->addWidget(List1_);
    lists->addWidget(existing, 1);

    cmdAdd_ = namedButton(QStringLiteral("cmdAdd"), QStringLiteral("Select >>"), this);
    Command1_ = namedButton(QStringLiteral("Command1"), QStringLiteral("<< &Remove"), this);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(cmdAdd_);
    middle->addWidget(Command1_);
    middle->addStretch(1);
    lists->addLayout(middle);

    auto* selected = new QGroupBox(QStringLiteral("Selected  Tempates"), this);
    List2_ = new QListWidget(selected);
    List2_->setObjectName(QStringLiteral("List2"));
    List2_->setAccessibleName(QStringLiteral("Selected Templates"));
    (new QVBoxLayout(selected))->addWidget(List2_);
    lists->addWidget(selected, 1);
    layout->addLayout(lists, 1);

    cmdSave_ = namedButton(QStringLiteral("cmdSave"), QStringLiteral("&Add to Download"), this);
    cmdExit_ = namedButton(QStringLiteral("cmdExit"), QStringLiteral("&Exit"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdSave_);
    bottom->addWidget(cmdExit_);
    layout->addLayout(bottom);
    setMinimumSize(520, 300);

    connect(cmdAdd_, &QPushButton::clicked, this, [this] { addSelected(); });
    connect(List1_, &QListWidget::itemDoubleClicked, this, [this] { addSelected(); });
    connect(Command1_, &QPushButton::clicked, this, [this] { removeSelected(); });
    connect(List2_, &QListWidget::itemDoubleClicked, this, [this] { removeSelected(); });
    connect(cmdSave_, &QPushButton::clicked, this, [this] { saveClicked(); });
    connect(cmdExit_, &QPushButton::clicked, this, [this] { closeWindow(this); });
}

void FormAddDownTable::addSelected() {
    QListWidgetItem* chosen = List1_->currentItem();
    if (!chosen) return;
    const QString code = chosen->data(Qt::UserRole).toString();
    // A template already in the selected list is not added a second time; the match is by code.
    for (int i = 0; i < List2_->count(); ++i)
        if (List2_->item(i)->data(Qt::UserRole).toString() == code) return;
    auto* item = new QListWidgetItem(chosen->text(), List2_);
    item->setData(Qt::UserRole, code);
}

void FormAddDownTable::removeSelected() {
    const int row = List2_->currentRow();
    // Removes only a selected current item, so a current row with no selection is left alone.
    if (row < 0 || !List2_->currentItem() || !List2_->currentItem()->isSelected()) return;
    delete List2_->takeItem(row);
}

void FormAddDownTable::saveClicked() {
    std::vector<ChosenTemplate> chosen;
    for (int i = 0; i < List2_->count(); ++i)
        chosen.push_back({List2_->item(i)->data(Qt::UserRole).toString(), List2_->item(i)->text()});
    AddToBatchResult result;
    {
        // The block ends the progress before the window may close below.
        QtProgress progress(this);
        result = addTemplatesToBatch(db_, *prompt_, progress, chosen);
    }
    // A failure leaves the window open with its selection.
    if (result.closeWindow) closeWindow(this);
}

// ----- FormAuthorized -----

FormAuthorized::FormAuthorized(AddUPDate& db, Prompt* prompt, QWidget* parent)
    : QWidget(parent), db_(db), windowPrompt_(prompt, this), auth_(db) {
    prompt_ = &windowPrompt_.get();
    setObjectName(QStringLiteral("FormAuthorized"));
    setWindowTitle(QStringLiteral("Authorization"));
    build();
    try {
        // The window is not shown yet: the progress of a long batch shows over the parent.
        QtProgress progress(parent);
        // The batch is read into auth_ here, once; a failure is reported and the grid stays empty.
        auth_.load(progress);
    } catch (const std::exception& e) {
        prompt_->critical(QString::fromUtf8(e.what()));
    }
    loadGrid();
}

FormAuthorized::~FormAuthorized() = default;

void FormAuthorized::build() {
    auto* layout = new QVBoxLayout(this);
    MSGrid1_ = grid(QStringLiteral("MSGrid1"),
                    {QStringLiteral(" No."), QStringLiteral("Particular"), QStringLiteral("Account Name"),
                     QStringLiteral("Account Number"), QStringLiteral("Bank"), QStringLiteral("Branch"),
                     QStringLiteral("    Amount"), QStringLiteral("Auth.")},
                    this);
    MSGrid1_->setAccessibleName(QStringLiteral("Payments"));
    MSGrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The original widths in twips, at 15 twips a pixel, a little wider for today's fonts.
    const int twips[] = {700, 1500, 2600, 1500, 800, 800, 1300, 800};
    // The widths become pixels: for example, 1500 twips gives 1500 / 15 + 24 = 124 pixels.
    for (int c = 0; c < 8; ++c) MSGrid1_->setColumnWidth(c, twips[c] / 15 + 24);
    MSGrid1_->setMinimumSize(880, 320);
    MSGrid1_->horizontalHeader()->setStretchLastSection(true);
    // Only clicks on the tick column change a row; clicks elsewhere only move the cursor.
    connect(MSGrid1_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == kTickColumn) toggleRow(row);
    });
    MSGrid1_->installEventFilter(this);
    layout->addWidget(MSGrid1_, 1);

    cmdDelete_ = namedButton(QStringLiteral("cmdDelete"), QStringLiteral("&Select  All"), this);
    cmdClearAll_ = namedButton(QStringLiteral("cmdClearAll"), QStringLiteral("&Authorise Selected"), this);
    cmdExit_ = namedButton(QStringLiteral("cmdExit"), QStringLiteral("&Exit"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdDelete_);
    bottom->addStretch(1);
    bottom->addWidget(cmdClearAll_);
    bottom->addWidget(cmdExit_);
    layout->addLayout(bottom);

    connect(cmdDelete_, &QPushButton::clicked, this, [this] { selectAll(); });
    connect(cmdClearAll_, &QPushButton::clicked, this, [this] { authoriseSelected(); });
    connect(cmdExit_, &QPushButton::clicked, this, [this] { closeWindow(this); });
}

void FormAuthorized::loadGrid() {
    const auto& rows = auth_.rows();
    const int n = static_cast<int>(rows.size());
    MSGrid1_->clearContents();
    MSGrid1_->setRowCount(n + 1);
    for (int r = 0; r < n; ++r) {
        const AuthorisationRow& p = rows[static_cast<size_t>(r)];
        MSGrid1_->setItem(r, 0, cell(QString::number(p.RecNo), kRight));
        MSGrid1_->setItem(r, 1, cell(p.particular));
        MSGrid1_->setItem(r, 2, cell(p.name));
        MSGrid1_->setItem(r, 3, cell(p.account));
        MSGrid1_->setItem(r, 4, cell(p.bankCode, Qt::AlignCenter));
        MSGrid1_->setItem(r, 5, cell(p.branchCode, Qt::AlignCenter));
        MSGrid1_->setItem(r, 6, cell(formatAmount(p.amount), kRight));
        // The tick is a check state shown in the cell; a click on the cell (or Space) toggles it.
        QTableWidgetItem* tick = cell(QString(), Qt::AlignCenter);
        tick->setCheckState(p.ticked ? Qt::Checked : Qt::Unchecked);
        tick->setData(Qt::AccessibleTextRole, QStringLiteral("Authorised"));
        MSGrid1_->setItem(r, kTickColumn, tick);
    }
    MSGrid1_->setItem(n, 0, totalCaption());
    for (int c = 1; c < 8; ++c) MSGrid1_->setItem(n, c, cell(QString()));
    // The total is the one taken when the batch was loaded; ticking rows does not change it.
    QTableWidgetItem* total = cell(formatAmount(auth_.totalAtOpening()), kRight);
    QFont f = total->font();
    f.setBold(true);
    total->setFont(f);
    MSGrid1_->setItem(n, 6, total);
}

void FormAuthorized::toggleRow(int row) {
    if (row < 0 || row >= static_cast<int>(auth_.rows().size())) return;
    auth_.toggle(row);
    // The check box is set from the model after the toggle, so the grid and auth_ always agree.
    MSGrid1_->item(row, kTickColumn)
        ->setCheckState(auth_.rows()[static_cast<size_t>(row)].ticked ? Qt::Checked : Qt::Unchecked);
}

bool FormAuthorized::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MSGrid1_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        // Space toggles the current row, and the key is consumed; an out-of-range row, such as the
        // total row, is ignored by toggleRow.
        toggleRow(MSGrid1_->currentRow());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FormAuthorized::selectAll() {
    auth_.selectAll();
    // Every data row's box is checked to match the model; the total row has no tick.
    for (int r = 0; r < static_cast<int>(auth_.rows().size()); ++r)
        MSGrid1_->item(r, kTickColumn)->setCheckState(Qt::Checked);
}

void FormAuthorized::authoriseSelected() {
    try {
        QtProgress progress(this);
        // A conflict, meaning the batch changed since it was loaded, gets its own message; any
        // other database error is shown with a note that nothing was stored, and the window stays
        // open.
        auth_.store(progress);
    } catch (const ConflictError&) {
        prompt_->critical(QStringLiteral("The batch has changed since this window was opened. Nothing was stored; "
                                         "open the window again to see the batch as it is now."));
        return;
    } catch (const DbError& e) {
        prompt_->critical(e.message() + QStringLiteral("\n\nNothing was stored."));
        return;
    }
    // The window closes only after the ticks were stored.
    closeWindow(this);
}

}  // namespace payments
