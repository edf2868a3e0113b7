#pragma once
// How the main window and the control panels open function windows that other subsystems build.
// Each subsystem registers a factory per window class name ("FormNewPayee", "FormPerticular", ...)
// from its register function, which the payments main calls once at start-up. A window that is
// not registered simply does not open.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace payments {

using WindowFactory = std::function<QWidget*(QWidget* parent)>;

void registerWindow(const QString& windowName, WindowFactory factory);
bool hasWindow(const QString& windowName);
// The names of every registered window, sorted.
QStringList registeredWindows();
// Creates the window, or returns null when no factory is registered.
QWidget* createWindow(const QString& windowName, QWidget* parent);

// Opens a function window the way the program does: one instance per name at a time, a second
// request brings the open one forward. While the main window runs, windows open inside it;
// otherwise each is a separate top-level window. Returns the window, or null when no factory is
// registered under the name.
QWidget* openWindow(const QString& windowName);

// Closes the window and opens a fresh instance under its object name, so that nothing typed into
// it survives a save. Returns the new window (null when the name is not registered).
QWidget* reopenWindow(QWidget* window);

// Closes a function window, together with the frame the main window gave it.
void closeWindow(QWidget* window);

// Where opened windows live. The main window installs a host that puts them into its
// multiple-document area and removes it again when it goes; a null host restores the default.
using WindowHost = std::function<QWidget*(const QString& windowName)>;
void setWindowHost(WindowHost host);

// Menu entries whose action a subsystem supplies itself, for windows that may be open several
// times at once (the documentary-credit editor: one window per application). The main window runs
// the action registered under the entry's name when the entry is chosen; an entry without one does
// nothing. Returns whether an action ran.
using MenuAction = std::function<void()>;
void registerMenuAction(const QString& entryName, MenuAction action);
bool runMenuAction(const QString& entryName);

// Shows a window that may be open several times at once: inside the main window while it runs,
// otherwise as a separate top-level window. The window is deleted when it closes.
void showChildWindow(QWidget* window);
// The function window that is active (or was active last) inside the main window; without a main
// window, the application's active window. Null when there is none.
QWidget* activeChildWindow();
// What the main window installs beside its host, and removes again (nulls) when it goes.
using ChildShow = std::function<void(QWidget* window)>;
using ChildActive = std::function<QWidget*()>;
void setChildHost(ChildShow show, ChildActive active);

}  // namespace payments
