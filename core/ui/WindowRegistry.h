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

}  // namespace payments
