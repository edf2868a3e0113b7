#pragma once
// The five small dialogs of the application editor. Each is a thin window over its plain part in
// dcapp/Dialogs.h: the editor primes it, shows it modally (exec) and reads it back. Messages, the
// beep of a refused key and "today" go through the prompt and the clock.
#include <QDialog>
#include <array>

#include "core/ProgramFolder.h"
#include "core/WindowParts.h"
#include "dcapp/Dialogs.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QGridLayout;

namespace payments {
class Prompt;
}

namespace payments::dc {

class RuledTextEdit;

// frmDate: three lists (day, month, year), OK and Cancel. Stays loaded between uses and rebuilds
// its lists each time it is shown.
class frmDate final : public QDialog {
    Q_OBJECT
public:
    explicit frmDate(Prompt* prompt = nullptr, QWidget* parent = nullptr);
    // The date: set before showing (an invalid date means today), read after.
    QDate date() const { return picker_.date; }
    void setDate(const QDate& date) { picker_.date = date; }
    bool cancelled() const { return picker_.cancelled; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    WindowPrompt prompt_;
    DatePicker picker_;
    std::array<QComboBox*, 3> cmbDate_{};
};

// DCIpp: the free-text pop-up. Capitals only; the first button is relabelled by the caller.
class DCIpp final : public QDialog {
    Q_OBJECT
public:
    explicit DCIpp(Prompt* prompt = nullptr, QWidget* parent = nullptr);
    bool cancelled() const { return cancelled_; }
    // The text with line breaks as "\n".
    QString text() const;
    void setText(const QString& text);
    void setLocked(bool locked);
    QPushButton* firstButton() const { return DCIcmd_[0]; }

private:
    WindowPrompt prompt_;
    bool cancelled_ = true;
    RuledTextEdit* DCIout_;
    std::array<QPushButton*, 2> DCIcmd_{};
};

// DCIf2: an address (three lines) or, in advising-bank mode, the advising bank and its address.
class DCIf2 final : public QDialog {
    Q_OBJECT
public:
    explicit DCIf2(Prompt* prompt = nullptr, QWidget* parent = nullptr);
    void setAdvisingBankMode(bool on) { entry_.advisingBank = on; }
    bool cancelled() const { return entry_.cancelled; }
    void setBank(const QString& bank);
    QString bank() const;
    void setLines(const std::array<QString, 3>& lines);
    std::array<QString, 3> lines() const;
    // Rearranges the dialog for the advising bank: the bank box on top, the address below it.
    void DoAdvBank();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    WindowPrompt prompt_;
    AddressEntry entry_;
    QGridLayout* grid_;
    QLineEdit* DCIinz_;
    std::array<QLineEdit*, 3> DCIin_{};
    std::array<QLabel*, 2> DCIout_{};
    std::array<QPushButton*, 2> DCIcmd_{};
};

// DCIf4: the request wording, the account to debit and the contact data.
class DCIf4 final : public QDialog {
    Q_OBJECT
public:
    explicit DCIf4(Prompt* prompt = nullptr, QWidget* parent = nullptr);
    bool completed() const { return entry_.completed; }
    void setCompleted(bool completed) { entry_.completed = completed; }
    bool cancelled() const { return entry_.cancelled; }
    // The applicant's accounts; the one equal to `selected` is chosen, else the first.
    void setAccounts(const QStringList& accounts, const QString& selected);
    QString account() const;
    void setEntries(const std::array<QString, 4>& entries);
    std::array<QString, 4> entries() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    WindowPrompt prompt_;
    UserDataEntry entry_;
    QComboBox* DCIcmb_;
    std::array<QLineEdit*, 4> DCIin_{};
    std::array<QLabel*, 5> DCIout_{};
};

// DCIf5: the documents required, created from the documents parameter file.
class DCIf5 final : public QDialog {
    Q_OBJECT
public:
    explicit DCIf5(ProgramFolder folder, Prompt* prompt = nullptr, QWidget* parent = nullptr);
    bool cancelled() const { return entry_.cancelled; }

    void setTradeTerms(const QStringList& items, int current);
    void setModes(const QStringList& items, int current);
    int tradeTermIndex() const;
    int modeIndex() const;
    void setNamedPlace(const QString& place);
    QString namedPlace() const;
    // The two multi-line boxes, line breaks as "\n".
    void setDocuments(const QString& text);
    QString documents() const;
    void setAdditionalDocuments(const QString& text);
    QString additionalDocuments() const;

    // "C&reate Documents".
    void createDocuments();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setShipmentLocked(bool locked);

    WindowPrompt prompt_;
    DocumentsEntry entry_;
    QComboBox* tradeTerms_;  // DCIcmb_6
    QComboBox* modes_;       // DCIcmb_7
    QComboBox* cargo_;       // DCIcmb_0
    QLineEdit* namedPlace_;  // DCIin_11
    std::array<QLineEdit*, 3> DCIinc_{};
    RuledTextEdit* additional_;  // DCIinc_3
    RuledTextEdit* DCIinx_;
};

}  // namespace payments::dc
