#pragma once
// Table models of the long grids of the batch windows: the authorisation list and the manual
// amounts of a template. The rows live once, compactly, in Authorisation / ManualAmounts; the
// models only answer the view for the rows it paints, so a grid of 100,000 payees costs no widget
// item per cell. Each grid ends with a "Total" row.
#include <QAbstractTableModel>

namespace payments {

class Authorisation;
class ManualAmounts;

// " No.", "Particular", "Account Name", "Account Number", "Bank", "Branch", "    Amount", "Auth."
class AuthorisationModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kAmountColumn = 6;
    static constexpr int kTickColumn = 7;

    explicit AuthorisationModel(Authorisation& auth, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Around a (re)load of the rows: the view lets go of the old rows before they change and asks
    // for the new ones after.
    void beginReload() { beginResetModel(); }
    void endReload() { endResetModel(); }
    // Ticks or unticks a listed row (the total row and rows out of range are ignored).
    void toggle(int row);
    void selectAll();

private:
    Authorisation& auth_;
};

// "Code", "Account Name", "Account Number", "Bank", "Branch", "Amount"; the amount of a payee's
// row is edited through setData with the amount in cents (a qlonglong).
class ManualAmountsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kAmountColumn = 5;

    explicit ManualAmountsModel(ManualAmounts& amounts, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    void beginReload() { beginResetModel(); }
    void endReload() { endResetModel(); }

private:
    ManualAmounts& amounts_;
};

}  // namespace payments
