#pragma once
// How the main window and the control panels open function windows that other subsystems build.
// Each subsystem registers a factory per window class name ("FormNewPayee", "FormPerticular", ...)
// from its register function, which the payments main calls once at start-up. A window that is
// not registered simply does not open.
#include <QString>
#include <QWidget>
#include <functional>

namespace payments {

using WindowFactory = std::function<QWidget*(QWidget* parent)>;

void registerWindow(const QString& windowName, WindowFactory factory);
bool hasWindow(const QString& windowName);
// Creates the window, or returns null when no factory is registered.
QWidget* createWindow(const QString& windowName, QWidget* parent);

}  // namespace payments
