/*
 * Registers seven windows under their class names, each with a factory that takes the parent
 * widget. These names are the strings the menus pass to openFunctionWindow. Registration must
 * happen before such a menu entry is used; otherwise no window is created.
 */
#include "core/ui/Register.h"

#include "core/ui/AboutWindow.h"
#include "core/ui/ControlPanels.h"
#include "core/ui/UserWindows.h"
#include "core/ui/WindowRegistry.h"

namespace payments {

void registerCoreWindows() {
    registerWindow(QStringLiteral("FormControlPanal"), [](QWidget* p) { return new FormControlPanal(p); });
    registerWindow(QStringLiteral("FormControlPanalIT"), [](QWidget* p) { return new FormControlPanalIT(p); });
    registerWindow(QStringLiteral("FormAddUser"), [](QWidget* p) { return new FormAddUser(p); });
    registerWindow(QStringLiteral("FormModUser"), [](QWidget* p) { return new FormModUser(p); });
    registerWindow(QStringLiteral("FormChangePass"), [](QWidget* p) { return new FormChangePass(p); });
    registerWindow(QStringLiteral("FormLevelNames"), [](QWidget* p) { return new FormLevelNames(p); });
    registerWindow(QStringLiteral("FormAbout"), [](QWidget* p) { return new FormAbout(p); });
}

}  // namespace payments
