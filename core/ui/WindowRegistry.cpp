/*
 * Keeps the process-wide tables behind the window registry: factories by window name, menu actions
 * by entry name, and the callbacks the main window installs. openWindow checks the name, then
 * passes it to the installed host or, without one, to openTopLevel, which keeps at most one live
 * top-level window per name through guarded pointers. Child windows and the active-window query
 * work the same way: an installed callback takes precedence, otherwise plain Qt top-level
 * behaviour applies. All state lives in function-local statics, created on first use.
 */
#include "core/ui/WindowRegistry.h"

#include <QApplication>
#include <QHash>
#include <QMdiSubWindow>
#include <QPointer>

namespace payments {

namespace {
QHash<QString, WindowFactory>& factories() {
    static QHash<QString, WindowFactory> map;
    return map;
}

WindowHost& host() {
    static WindowHost h;
    return h;
}

QHash<QString, MenuAction>& menuActions() {
    static QHash<QString, MenuAction> map;
    return map;
}

struct ChildHost {
    ChildShow show;
    ChildActive active;
};
ChildHost& childHost() {
    static ChildHost h;
    return h;
}

// Without a main window: separate top-level windows, one per name.
QWidget* openTopLevel(const QString& windowName) {
    // A QPointer turns null when its window is deleted. Because WA_DeleteOnClose is set below,
    // closing a window clears its entry, and the next request builds a new window.
    static QHash<QString, QPointer<QWidget>> open;
    QPointer<QWidget>& w = open[windowName];
    // A window that is hidden but not yet deleted is not reused: a fresh one is created and takes
    // over the entry.
    if (w && !w->isHidden()) {
        w->raise();
        w->activateWindow();
        return w;
    }
    QWidget* created = createWindow(windowName, nullptr);
    if (!created) return nullptr;
    created->setAttribute(Qt::WA_DeleteOnClose);
    created->show();
    w = created;
    return created;
}
}  // namespace

void registerWindow(const QString& windowName, WindowFactory factory) {
    // Inserting under a name that is already present replaces the earlier factory.
    factories().insert(windowName, std::move(factory));
}

bool hasWindow(const QString& windowName) { return factories().contains(windowName); }

QStringList registeredWindows() {
    QStringList names = factories().keys();
    names.sort();
    return names;
}

QWidget* createWindow(const QString& windowName, QWidget* parent) {
    const auto it = factories().constFind(windowName);
    return it == factories().constEnd() ? nullptr : (*it)(parent);
}

QWidget* openWindow(const QString& windowName) {
    if (!hasWindow(windowName)) return nullptr;
    // Unknown names are refused here, so a host is only ever asked to open registered windows.
    return host() ? host()(windowName) : openTopLevel(windowName);
}

void closeWindow(QWidget* window) {
    if (!window) return;
    // A window that a host placed in an MDI frame is closed through that frame, so the empty frame
    // does not stay behind.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

QWidget* reopenWindow(QWidget* window) {
    if (!window) return nullptr;
    // The name is read before closing. Closing first hides the window, so openTopLevel builds a
    // new instance instead of raising the old one.
    const QString name = window->objectName();
    closeWindow(window);
    return openWindow(name);
}

void setWindowHost(WindowHost h) { host() = std::move(h); }

void registerMenuAction(const QString& entryName, MenuAction action) {
    menuActions().insert(entryName, std::move(action));
}

bool runMenuAction(const QString& entryName) {
    const auto it = menuActions().constFind(entryName);
    // An action registered as an empty std::function counts as missing and returns false.
    if (it == menuActions().constEnd() || !*it) return false;
    // A copy: the action may register actions itself.
    const MenuAction action = *it;
    action();
    return true;
}

void showChildWindow(QWidget* window) {
    if (!window) return;
    if (childHost().show) {
        childHost().show(window);
        return;
    }
    // Without a child host the window becomes its own top-level window and is deleted when it
    // closes.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->raise();
    window->activateWindow();
}

QWidget* activeChildWindow() {
    if (childHost().active) return childHost().active();
    return QApplication::activeWindow();
}

void setChildHost(ChildShow show, ChildActive active) {
    childHost().show = std::move(show);
    childHost().active = std::move(active);
}

}  // namespace payments
