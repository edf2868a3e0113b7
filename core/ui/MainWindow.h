#pragma once
// MDIForm1: the main window. A multiple-document frame whose menus reach every function; each
// function window opens inside it, once at a time. Its load steps connect the one data-access
// object, create the download folder, show the login window and leave every function menu
// disabled until a user logs in; the rights rule then enables the entries of the user's level.
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "core/ProgramFolder.h"

class QMdiArea;
class QMdiSubWindow;

namespace payments {

class AddUPDate;
class Prompt;
class FormLogin;
struct LoginResult;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(ProgramFolder folder, Prompt& prompt, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The load steps, in order: create the data-access object and Connect; create the download
    // folder; show the login window; keep the database password and the start date; disable
    // every function entry. A failure on the way still ends with the login window and the
    // signed-off menus.
    void formLoad();

    // Menu entries by entry name ("SignOff", "AddNew", "Users", ...).
    QAction* entry(const QString& name) const;
    QMdiArea* mdiArea() const { return area_; }
    AddUPDate* db() const { return db_.get(); }
    Prompt& prompt() const { return prompt_; }
    FormLogin* loginWindow() const;

    // Every entry the rights rule switches, "Sign Off" and "Exit" disabled.
    void applySignedOff();
    // Enables exactly the entries that the rights rule gives the level and customer type.
    void applyRights(const QString& level, const QString& customerType);
    // "Sign Off": refused while a function window is open; otherwise back to the login window.
    void signOff();
    // Opens (or brings forward) the function window of that class name; null when none is registered.
    QWidget* openFunctionWindow(const QString& windowName);
    // Shows a window that may be open several times at once (an application editor) inside.
    void showChildWindow(QWidget* window);
    // Function windows open inside the main window.
    QList<QMdiSubWindow*> openWindows() const;

    // Called by the login window.
    void showLogin();
    void loginFailed();
    void loggedIn(const LoginResult& result);
    void loginClosed();
    void loginCancelled();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    // While a function window is active its own Alt+letter keys are its own: a top menu under
    // the same letter loses its mnemonic (its caption stays) until another window is active.
    void giveKeysToWindow(QMdiSubWindow* active);
    QAction* addEntry(QMenu* menu, const QString& name, const QString& caption, const QString& windowName);

    ProgramFolder folder_;
    Prompt& prompt_;
    std::unique_ptr<AddUPDate> db_;
    QMdiArea* area_;
    QHash<QString, QAction*> entries_;
    QList<std::pair<QAction*, QString>> topMenus_;  // each top menu with its caption
    QHash<QString, QPointer<QMdiSubWindow>> open_;
    QPointer<FormLogin> login_;
};

}  // namespace payments
