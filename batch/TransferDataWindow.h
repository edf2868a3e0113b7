#pragma once
// FormTransferData ("Transfer Payee Data"): the payees of the current template and of the new
// template side by side; ticked payees of the current template are copied into the new one.
#include <QWidget>

#include "batch/TransferData.h"
#include "core/WindowParts.h"

class QComboBox;
class QTableWidget;

namespace payments {

class AddUPDate;
class Prompt;

class FormTransferData final : public QWidget {
    Q_OBJECT
public:
    explicit FormTransferData(AddUPDate& db, Prompt* prompt = nullptr, QWidget* parent = nullptr);

private:
    // Fills both grids from the templates the lists show.
    void search();
    void selectAll();
    void transferClicked();

    WindowPrompt prompt_;
    TransferData data_;
    QComboBox* cmbCurrType_;
    QComboBox* cmdNewType_;
    QTableWidget* MSGrid1_;
    QTableWidget* MSGrid2_;
    QString shownCurrent_;  // the template MSGrid1 shows
    QString shownNew_;      // the template MSGrid2 shows
};

}  // namespace payments
