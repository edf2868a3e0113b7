/*
 * Qt table models that answer the batch grids straight from the rows held in Authorisation and
 * ManualAmounts, with a Total row added after the last payee. Views call rowCount, data and
 * headerData only for what they paint. toggle and selectAll change ticks through Authorisation and
 * then report only the tick cells as changed, and setData writes a payee's amount through
 * ManualAmounts. Each model keeps a reference to its store, so the store must outlive the model,
 * and a reload must be wrapped in beginReload and endReload.
 */
#include "batch/GridModels.h"

#include <QFont>

#include "batch/Authorisation.h"
#include "batch/ManualAmounts.h"
#include "core/Money.h"

namespace payments {

namespace {

// Both alignments centre vertically. The amount column is right-aligned so figures line up, and
// text columns are left-aligned.
const Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// A default QFont with bold set, wrapped as a QVariant so it can answer FontRole for headers and
// total rows.
QVariant boldFont() {
    QFont f;
    f.setBold(true);
    return f;
}

}  // namespace

// ----- AuthorisationModel -----

AuthorisationModel::AuthorisationModel(Authorisation& auth, QObject* parent) : QAbstractTableModel(parent), auth_(auth) {}

// One row per authorisation row plus the Total row. For 3 payees this returns 4, and row 3 is the
// total. A valid parent would mean a child of a cell, and a flat table has none.
int AuthorisationModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(auth_.rows().size()) + 1;
}

// Eight columns, matching the eight captions in headerData; kTickColumn (7) is the last.
int AuthorisationModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 8; }

// Only horizontal headers have captions. Vertical headers and sections outside 0–7 get an empty
// QVariant, so the view falls back to its own defaults.
QVariant AuthorisationModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const captions[] = {" No.", "Particular", "Account Name", "Account Number",
                                           "Bank", "Branch",     "    Amount",   "Auth."};
    if (orientation != Qt::Horizontal || section < 0 || section >= 8) return {};
    if (role == Qt::DisplayRole) return QString::fromLatin1(captions[section]);
    if (role == Qt::FontRole) return boldFont();
    return {};
}

Qt::ItemFlags AuthorisationModel::flags(const QModelIndex& index) const {
    // The tick is shown as a check state but toggled by the window (a click on the cell or Space),
    // so the view does not toggle it a second time.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// The total row is handled first because it has no entry in rows(). Only its No. and amount cells
// hold text, and the amount comes from Authorisation::totalAtOpening().
QVariant AuthorisationModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto& rows = auth_.rows();
    const int row = index.row();
    const int column = index.column();
    if (row == static_cast<int>(rows.size())) {  // the total row
        switch (role) {
            case Qt::DisplayRole:
                if (column == 0) return QStringLiteral("Total");
                if (column == kAmountColumn) return formatAmount(auth_.totalAtOpening());
                return QString();
            case Qt::FontRole:
                return column == 0 || column == kAmountColumn ? boldFont() : QVariant();
            case Qt::TextAlignmentRole:
                return QVariant::fromValue(column == kAmountColumn ? kRight : kLeft);
            default:
                return {};
        }
    }
    if (row < 0 || row > static_cast<int>(rows.size())) return {};
    // For listed rows, each column maps to one field of AuthorisationRow, and amounts go through
    // formatAmount.
    const AuthorisationRow& p = rows[static_cast<size_t>(row)];
    switch (role) {
        case Qt::DisplayRole:
            switch (column) {
                case 0: return QString::number(p.RecNo);
                case 1: return p.particular;
                case 2: return p.name;
                case 3: return p.account();
                case 4: return p.bankCode;
                case 5: return p.branchCode;
                case kAmountColumn: return formatAmount(p.amount);
                default: return QString();
            }
        // The tick exists only as a check state in column 7; that column returns no display text.
        case Qt::CheckStateRole:
            if (column == kTickColumn) return p.ticked ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::AccessibleTextRole:
            if (column == kTickColumn) return QStringLiteral("Authorised");
            return {};
        // The number and amount columns are right-aligned, the bank, branch and tick columns (4,
        // 5, 7) are centred, and the name-like columns are left-aligned.
        case Qt::TextAlignmentRole:
            if (column == 0 || column == kAmountColumn) return QVariant::fromValue(kRight);
            if (column >= 4) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
            return QVariant::fromValue(kLeft);
        default:
            return {};
    }
}

// Rows out of range, including the total row, are ignored before Authorisation is touched. Only
// the tick cell is announced, with CheckStateRole, so the view repaints that one cell.
void AuthorisationModel::toggle(int row) {
    if (row < 0 || row >= static_cast<int>(auth_.rows().size())) return;
    auth_.toggle(row);
    const QModelIndex tick = index(row, kTickColumn);
    emit dataChanged(tick, tick, {Qt::CheckStateRole});
}

// The store is ticked even when it is empty. The signal is skipped in that case, because index(-1,
// 7) would be invalid. For 500 rows the changed range is rows 0 to 499 in column 7, which leaves
// the total row out.
void AuthorisationModel::selectAll() {
    auth_.selectAll();
    if (auth_.rows().empty()) return;
    emit dataChanged(index(0, kTickColumn), index(static_cast<int>(auth_.rows().size()) - 1, kTickColumn),
                     {Qt::CheckStateRole});
}

// ----- ManualAmountsModel -----

ManualAmountsModel::ManualAmountsModel(ManualAmounts& amounts, QObject* parent)
    : QAbstractTableModel(parent), amounts_(amounts) {}

// Payee rows plus the trailing Total row, so an empty template still shows one row.
int ManualAmountsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(amounts_.rows().size()) + 1;
}

int ManualAmountsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 6; }

// Six captions for columns 0–5. Any other section, or a vertical header, yields no header data.
QVariant ManualAmountsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const captions[] = {"Code", "Account Name", "Account Number", "Bank", "Branch", "Amount"};
    if (orientation != Qt::Horizontal || section < 0 || section >= 6) return {};
    if (role == Qt::DisplayRole) return QString::fromLatin1(captions[section]);
    if (role == Qt::FontRole) return boldFont();
    return {};
}

// Only the amount cell of a payee row is editable; the Total row and every other column stay
// read-only. setData relies on this check for its bounds.
Qt::ItemFlags ManualAmountsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == kAmountColumn && index.row() < static_cast<int>(amounts_.rows().size()))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant ManualAmountsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto& rows = amounts_.rows();
    const int row = index.row();
    const int column = index.column();
    // Alignment is answered before the row is examined, so the total row lines up with the payee
    // rows: amount on the right, everything else on the left.
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(column == kAmountColumn ? kRight : kLeft);
    if (row == static_cast<int>(rows.size())) {  // the total row
        // The total shown is ManualAmounts::total(), the sum as loaded. Edits made through setData
        // leave it unchanged until the next load.
        if (role == Qt::FontRole) return column == 0 || column == kAmountColumn ? boldFont() : QVariant();
        if (role != Qt::DisplayRole) return {};
        if (column == 0) return QStringLiteral("Total");
        if (column == kAmountColumn) return formatAmount(amounts_.total());
        return QString();
    }
    if (row < 0 || row > static_cast<int>(rows.size())) return {};
    // Display and edit roles give the same formatted text, so an editor starts from the formatted
    // amount. Other roles get nothing.
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const ManualAmountRow& p = rows[static_cast<size_t>(row)];
    switch (column) {
        case 0: return p.ownCode;
        case 1: return p.name;
        case 2: return p.accountNo;
        case 3: return p.bankName;
        case 4: return p.branchName;
        case kAmountColumn: return formatAmount(p.amount);
        default: return {};
    }
}

// The value must be a qlonglong of cents. A string or double is refused with false, as is any cell
// that flags() does not mark editable. Only the edited cell is announced, so the Total row keeps
// showing the loaded sum.
bool ManualAmountsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || value.typeId() != QMetaType::LongLong)
        return false;
    amounts_.setAmount(index.row(), value.toLongLong());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

}  // namespace payments
