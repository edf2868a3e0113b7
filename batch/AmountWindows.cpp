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
#include <QTableView>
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

inline const QString kAreYouSure = QStringLiteral("Are You Sure......");



// A grid of the batch windows over a table model: one row per payee and a total row.
QTableView* grid(const QString& name, QAbstractItemModel* model, QWidget* parent) {
    auto* g = new QTableView(parent);
    g->setObjectName(name);
    g->setModel(model);
    g->verticalHeader()->setVisible(false);
    // Rows of one height: the view places 100,000 rows without measuring each.
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 8);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setAlternatingRowColors(true);
    g->setWordWrap(false);
    return g;
}

// The window a progress display shows over: the window itself once shown, before that its parent.
QWidget* progressOwner(QWidget* window) { return window->isVisible() ? window : window->parentWidget(); }

template <typename Window>
void registerWith(const QString& name) {
    registerWindow(name, [](QWidget* parent) -> QWidget* {
        AddUPDate* db = runState().DBObject;
        return db ? new Window(*db, nullptr, parent) : nullptr;
    });
}

constexpr int kAmountColumn = ManualAmountsModel::kAmountColumn;
constexpr int kTickColumn = AuthorisationModel::kTickColumn;

}  // namespace

void registerAmountWindows() {
    registerWith<FormAddSpAmount>(QStringLiteral("FormAddSpAmount"));
    registerWith<FormAddDownTable>(QStringLiteral("FormAddDownTable"));
    registerWith<FormAuthorized>(QStringLiteral("FormAuthorized"));
}

// ----- the amount edit box -----

QWidget* AmountDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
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
    box->selectAll();
}

void AmountDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    const QString typed = static_cast<QLineEdit*>(editor)->text();
    const auto cents = ManualAmounts::readTyped(typed);
    if (!cents) {
        emit amountRefused(index.row(), typed);
        return;
    }
    model->setData(index, QVariant::fromValue(static_cast<qlonglong>(*cents)));
}

bool AmountDelegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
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
    try {
        fillTemplateCombo(cmbPerticular_, readTemplates(db_));
    } catch (const DbError& e) {
        prompt_->critical(e.message());
    }
    connect(cmbPerticular_, &QComboBox::currentIndexChanged, this, [this] { templatePicked(); });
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

    MSGrid1_ = grid(QStringLiteral("MSGrid1"), &model_, this);
    MSGrid1_->setAccessibleName(QStringLiteral("Payees"));
    const int widths[] = {70, 200, 125, 170, 130, 110};
    for (int c = 0; c < 6; ++c) MSGrid1_->setColumnWidth(c, widths[c]);
    MSGrid1_->horizontalHeader()->setStretchLastSection(true);
    MSGrid1_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    MSGrid1_->setMinimumSize(835, 320);
    auto* delegate = new AmountDelegate(MSGrid1_);
    MSGrid1_->setItemDelegateForColumn(kAmountColumn, delegate);
    // The refusal is shown once the edit box has closed, so the message box does not disturb it.
    connect(delegate, &AmountDelegate::amountRefused, this,
            [this](int row, const QString& typed) { amountRefused(row, typed); }, Qt::QueuedConnection);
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
    QString failure;
    model_.beginReload();
    try {
        QtProgress progress(progressOwner(this));
        amounts_.load(shownTemplateCode(cmbPerticular_), progress);
    } catch (const DbError& e) {
        failure = e.message();
    }
    model_.endReload();
    showTotal();
    if (!failure.isEmpty()) prompt_->critical(failure);
}

void FormAddSpAmount::showTotal() {
    showValue(Label1_, formatAmount(amounts_.total()));
    MSGrid1_->setCurrentIndex(model_.index(0, kAmountColumn));
}

bool FormAddSpAmount::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the grid opens the edit box over the current row's amount. (While the box is open
    // the keys go to the box, not to the grid.)
    if (watched == MSGrid1_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int row = MSGrid1_->currentIndex().row();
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

void FormAddSpAmount::amountRefused(int row, const QString& typed) {
    if (row < 0 || row >= static_cast<int>(amounts_.rows().size())) return;
    const QString kept = formatAmount(amounts_.rows()[static_cast<size_t>(row)].amount);
    prompt_->critical(QStringLiteral("Invalid Amount\n\n\"%1\" is not an amount from 0.00 to %2. The amount stays %3.")
                          .arg(typed, formatAmount(kMaxAmount), kept));
}

void FormAddSpAmount::saveClicked() {
    // An amount still in the edit box belongs to what is saved.
    if (auto* editor = MSGrid1_->findChild<QLineEdit*>(QStringLiteral("TextB"))) {
        auto* delegate = MSGrid1_->itemDelegateForColumn(kAmountColumn);
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    if (!prompt_->askYesNo(kAreYouSure)) return;
    model_.beginReload();  // the rows are read again after saving
    try {
        QtProgress progress(this);
        amounts_.save(progress);
    } catch (const DbError& e) {
        model_.endReload();
        prompt_->critical(e.message() + QStringLiteral("\n\nNothing was saved."));
        return;
    }
    model_.endReload();
    showTotal();
}

void FormAddSpAmount::clearClicked() {
    if (!prompt_->askYesNo(kAreYouSure)) return;
    model_.beginReload();
    try {
        QtProgress progress(this);
        amounts_.clearAll(progress);
    } catch (const DbError& e) {
        model_.endReload();
        prompt_->critical(e.message());
        showTotal();
        return;
    }
    model_.endReload();
    showTotal();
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
            auto* item = new QListWidgetItem(t.name, List1_);
            item->setData(Qt::UserRole, t.code);
        }
    } catch (const DbError& e) {
        prompt_->critical(e.message());
    }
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
    for (int i = 0; i < List2_->count(); ++i)
        if (List2_->item(i)->data(Qt::UserRole).toString() == code) return;
    auto* item = new QListWidgetItem(chosen->text(), List2_);
    item->setData(Qt::UserRole, code);
}

void FormAddDownTable::removeSelected() {
    const int row = List2_->currentRow();
    if (row < 0 || !List2_->currentItem() || !List2_->currentItem()->isSelected()) return;
    delete List2_->takeItem(row);
}

void FormAddDownTable::saveClicked() {
    std::vector<ChosenTemplate> chosen;
    for (int i = 0; i < List2_->count(); ++i)
        chosen.push_back({List2_->item(i)->data(Qt::UserRole).toString(), List2_->item(i)->text()});
    AddToBatchResult result;
    {
        QtProgress progress(this);
        result = addTemplatesToBatch(db_, *prompt_, progress, chosen);
    }
    if (result.closeWindow) closeWindow(this);
}

// ----- FormAuthorized -----

FormAuthorized::FormAuthorized(AddUPDate& db, Prompt* prompt, QWidget* parent)
    : QWidget(parent), db_(db), windowPrompt_(prompt, this), auth_(db) {
    prompt_ = &windowPrompt_.get();
    setObjectName(QStringLiteral("FormAuthorized"));
    setWindowTitle(QStringLiteral("Authorization"));
    build();
    QString failure;
    model_.beginReload();
    try {
        // The window is not shown yet: the progress of a long batch shows over the parent.
        QtProgress progress(parent);
        auth_.load(progress);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    model_.endReload();
    if (!failure.isEmpty()) prompt_->critical(failure);
}

FormAuthorized::~FormAuthorized() = default;

void FormAuthorized::build() {
    auto* layout = new QVBoxLayout(this);
    MSGrid1_ = grid(QStringLiteral("MSGrid1"), &model_, this);
    MSGrid1_->setAccessibleName(QStringLiteral("Payments"));
    MSGrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The original widths in twips, at 15 twips a pixel, a little wider for today's fonts.
    const int twips[] = {700, 1500, 2600, 1500, 800, 800, 1300, 800};
    for (int c = 0; c < 8; ++c) MSGrid1_->setColumnWidth(c, twips[c] / 15 + 24);
    MSGrid1_->setMinimumSize(880, 320);
    MSGrid1_->horizontalHeader()->setStretchLastSection(true);
    connect(MSGrid1_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == kTickColumn) toggleRow(index.row());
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

void FormAuthorized::toggleRow(int row) { model_.toggle(row); }

bool FormAuthorized::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MSGrid1_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        toggleRow(MSGrid1_->currentIndex().row());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FormAuthorized::selectAll() { model_.selectAll(); }

void FormAuthorized::authoriseSelected() {
    try {
        QtProgress progress(this);
        auth_.store(progress);
    } catch (const ConflictError&) {
        prompt_->critical(QStringLiteral("The batch has changed since this window was opened. Nothing was stored; "
                                         "open the window again to see the batch as it is now."));
        return;
    } catch (const DbError& e) {
        prompt_->critical(e.message() + QStringLiteral("\n\nNothing was stored."));
        return;
    }
    closeWindow(this);
}

}  // namespace payments
