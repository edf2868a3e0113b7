#pragma once
// The template windows: FormPerticular ("Perticulars"), the list of templates where templates are
// added and removed, and FormAddRemoveCustomer ("Add /Remove Customers"), which deletes all
// payees of a template or copies a template's payees into an empty template.
#include <QWidget>

#include "payees/TemplateStore.h"
#include "core/WindowParts.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace payments {

class AddUPDate;
class Prompt;

class FormPerticular final : public QWidget {
    Q_OBJECT
public:
    explicit FormPerticular(AddUPDate& db, Prompt* prompt = nullptr, QWidget* parent = nullptr);

private:
    void rebuildGrid();
    void rowSelected();
    void addClicked();
    void removeClicked();

    WindowPrompt prompt_;
    TemplateStore store_;
    QLineEdit* txtCode_;
    QLineEdit* txtPerticular_;
    QTableWidget* MSGrid1_;
};

class FormAddRemoveCustomer final : public QWidget {
    Q_OBJECT
public:
    explicit FormAddRemoveCustomer(AddUPDate& db, Prompt* prompt = nullptr, QWidget* parent = nullptr);

private:
    void showCount();
    void deleteClicked();
    void copyClicked();

    AddUPDate& db_;
    WindowPrompt prompt_;
    TemplateStore store_;
    QComboBox* cmbPerticulars_;
    QLineEdit* txtNoRecords_;
    QComboBox* cmbPericularsChange_;
    QComboBox* cmbPerticularsNew_;
};

}  // namespace payments
