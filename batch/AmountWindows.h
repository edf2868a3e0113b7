#pragma once
// The windows that prepare the batch: FormAddSpAmount ("Manual Update"), FormAddDownTable ("Add to
// Download") and FormAuthorized ("Authorization"). What their buttons do lives in ManualAmounts,
// AddToBatch and Authorisation; the windows wire controls to them.
#include <QStyledItemDelegate>
#include <QWidget>
#include <memory>

#include "batch/Authorisation.h"
#include "batch/GridModels.h"
#include "batch/ManualAmounts.h"
#include "core/WindowParts.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;

namespace payments {

class AddUPDate;
class Prompt;

// Registers the three windows by class name (called from registerBatchWindows()).
void registerAmountWindows();

// The edit box of the manual grid's Amount column: a QLineEdit named "TextB". Enter, Up and Down
// store the typed amount and give the focus back to the grid; a text that is no amount is refused
// with a message and the cell keeps its old value.
class AmountDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    // A typed text that is no amount; the window shows the message (after the editor has closed).
    void amountRefused(int row, const QString& typed) const;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;
};

class FormAddSpAmount final : public QWidget {
    Q_OBJECT
public:
    // prompt: null for message boxes over the window.
    explicit FormAddSpAmount(AddUPDate& db, Prompt* prompt = nullptr, QWidget* parent = nullptr);
    ~FormAddSpAmount() override;

    const ManualAmounts& amounts() const { return amounts_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void showTotal();
    void templatePicked();
    void saveClicked();
    void clearClicked();
    void amountRefused(int row, const QString& typed);

    AddUPDate& db_;
    WindowPrompt windowPrompt_;  // message boxes over the window unless a prompt was given
    Prompt* prompt_;
    ManualAmounts amounts_;
    ManualAmountsModel model_{amounts_};

    QComboBox* cmbPerticular_ = nullptr;
    QTableView* MSGrid1_ = nullptr;
    QLabel* Label1_ = nullptr;
    QPushButton* CommandSave_ = nullptr;
    QPushButton* cmdClear_ = nullptr;
    QPushButton* CommandExit_ = nullptr;
};

class FormAddDownTable final : public QWidget {
    Q_OBJECT
public:
    explicit FormAddDownTable(AddUPDate& db, Prompt* prompt = nullptr, QWidget* parent = nullptr);
    ~FormAddDownTable() override;

private:
    void build();
    void addSelected();
    void removeSelected();
    void saveClicked();

    AddUPDate& db_;
    WindowPrompt windowPrompt_;  // message boxes over the window unless a prompt was given
    Prompt* prompt_;

    QListWidget* List1_ = nullptr;
    QListWidget* List2_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* Command1_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
};

class FormAuthorized final : public QWidget {
    Q_OBJECT
public:
    explicit FormAuthorized(AddUPDate& db, Prompt* prompt = nullptr, QWidget* parent = nullptr);
    ~FormAuthorized() override;

    const Authorisation& authorisation() const { return auth_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void toggleRow(int row);
    void selectAll();
    void authoriseSelected();

    AddUPDate& db_;
    WindowPrompt windowPrompt_;  // message boxes over the window unless a prompt was given
    Prompt* prompt_;
    Authorisation auth_;
    AuthorisationModel model_{auth_};

    QTableView* MSGrid1_ = nullptr;
    QPushButton* cmdDelete_ = nullptr;
    QPushButton* cmdClearAll_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
};

}  // namespace payments
