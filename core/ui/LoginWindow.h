#pragma once
// FormLogin ("User Login") and FormLoginAVI, the short animation shown after a login.
#include <QWidget>

class QLineEdit;
class QPushButton;
class QProgressBar;

namespace payments {

class MainWindow;

class FormLogin : public QWidget {
    Q_OBJECT
public:
    explicit FormLogin(MainWindow* main);

    // Empties both boxes and puts the focus in the user name box.
    void startOver();

    void CommandOk_Click();
    void CommandCancel_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MainWindow* main_;
    QLineEdit* txtUserName_;
    QLineEdit* txtPass_;
    QPushButton* CommandOk_;
    QPushButton* CommandCancel_;
};

class FormLoginAVI : public QWidget {
    Q_OBJECT
public:
    explicit FormLoginAVI(QWidget* parent);

private:
    QProgressBar* bar_;
};

}  // namespace payments
