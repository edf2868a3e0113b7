#pragma once
// The user and level windows of the control panel: FormAddUser (new account), FormModUser
// (modify or delete an account), FormChangePass (the logged-in user's own password) and
// FormLevelNames (display names of the levels). Their actions are UserAdmin's.
#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace payments {

class FormAddUser : public QWidget {
    Q_OBJECT
public:
    explicit FormAddUser(QWidget* parent = nullptr);
    // Empties every box and reloads the levels: the state of a freshly opened window.
    void reset();
    void CommandCreAcc_Click();

private:
    void txtConPassword_Enter();

    QLineEdit* txtAccName_;
    QLineEdit* txtPassword_;
    QLineEdit* txtConPassword_;
    QLineEdit* txtEmpID_;
    QLineEdit* txtEmpName_;
    QListWidget* ListGroups_;
    QListWidget* ListUserGroups_;
    QPushButton* CommandCreAcc_;
};

class FormModUser : public QWidget {
    Q_OBJECT
public:
    explicit FormModUser(QWidget* parent = nullptr);
    void reset();
    void ListRegiUsers_Click(const QString& name);
    void CommandUpdate_Click();
    void CommandDelAcc_Click();

private:
    QListWidget* ListRegiUsers_;
    QLineEdit* txtModAccName_;
    QLineEdit* txtModPassword_;
    QLineEdit* txtModConPass_;
    QLineEdit* txtModEmpID_;
    QLineEdit* txtModEmpName_;
    QListWidget* ListGroups_;
    QListWidget* ListUserGroups_;
};

class FormChangePass : public QWidget {
    Q_OBJECT
public:
    explicit FormChangePass(QWidget* parent = nullptr);
    void reset();
    void txtOldPass_Enter();
    void txtNewPass_Enter();
    void txtConNewPass_Enter();
    void CommandOk_Click();

private:
    QLineEdit* txtOldPass_;
    QLineEdit* txtNewPass_;
    QLineEdit* txtConNewPass_;
    QPushButton* CommandOk_;
};

class FormLevelNames : public QWidget {
    Q_OBJECT
public:
    explicit FormLevelNames(QWidget* parent = nullptr);
    void reset();
    void ListSTDlevels_Click(const QString& code);
    void CommandModify_Click();

private:
    QListWidget* ListSTDlevels_;
    QLineEdit* txtLevelName_;
};

}  // namespace payments
