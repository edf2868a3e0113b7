/*
 * Declares the Customer Format window, which holds a CustomerFormat for loading, checking and
 * saving and keeps a pointer to every box it fills and reads.
 */
#pragma once
// FormCustomerFormat ("Customer Format"): edits the customer's parameter row and originating
// accounts. What Save does lives in CustomerFormat.
#include <QWidget>
#include <array>

#include "core/WindowParts.h"
#include "upload/CustomerFormat.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace payments {

class AddUPDate;
class Prompt;

class FormCustomerFormat final : public QWidget {
    Q_OBJECT
public:
    explicit FormCustomerFormat(AddUPDate& db, Prompt* prompt = nullptr, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showValues(const CustomerFormatValues& v);
    CustomerFormatValues readValues() const;
    void addAccount();
    void removeSelectedAccount();
    void saveClicked();

    // Must stay declared before format_: members are built in declaration order, and format_ is
    // constructed from prompt_.get().
    WindowPrompt prompt_;
    CustomerFormat format_;

    QLineEdit* txtCodeStart_;
    QLineEdit* txtCodeLength_;
    QLineEdit* txtAmoStart_;
    QLineEdit* txtAmoLenght_;
    // Indexed like kSlipFields; these stay null until the constructor fills them.
    std::array<QLineEdit*, kSlipFields.size()> slipStart_{};
    std::array<QLineEdit*, kSlipFields.size()> slipEnd_{};
    QLineEdit* txtOriginatCustomer_;
    QLineEdit* txtOriginateBranch_;
    QLineEdit* txtGLAccount_;
    QLineEdit* txtCommission_;
    QLineEdit* txtTransPericular_;
    QLineEdit* txtSlipCode_;
    QComboBox* cmdUserType_;
    QLineEdit* txtOrgiAccount_;
    QListWidget* lstOrgAccount_;
};

}  // namespace payments
