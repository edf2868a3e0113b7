#include "core/ui/WindowRegistry.h"

#include <QHash>

namespace payments {

namespace {
QHash<QString, WindowFactory>& factories() {
    static QHash<QString, WindowFactory> map;
    return map;
}
}  // namespace

void registerWindow(const QString& windowName, WindowFactory factory) { factories().insert(windowName, std::move(factory)); }

bool hasWindow(const QString& windowName) { return factories().contains(windowName); }

QWidget* createWindow(const QString& windowName, QWidget* parent) {
    const auto it = factories().constFind(windowName);
    return it == factories().constEnd() ? nullptr : (*it)(parent);
}

}  // namespace payments
