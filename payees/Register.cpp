/*
 * Makes this subsystem's five windows openable by name. Each registered factory builds its window
 * over the program's data-access object, taken from the run state, and gives null instead while
 * that object is not set.
 */
#include "payees/Register.h"

#include "core/RunState.h"
#include "core/ui/WindowRegistry.h"
#include "payees/PayeeWindows.h"
#include "payees/PrintTeachers.h"
#include "payees/TemplateWindows.h"

namespace payments {

namespace {
// A window of this subsystem over the program's one data-access object; none without it.
template <typename Window>
void registerPayeesWindow(const QString& name) {
    registerWindow(name, [](QWidget* parent) -> QWidget* {
        // Read when the window is asked for, not when it is registered, so an object set after
        // startup is still used.
        AddUPDate* db = runState().DBObject;
        return db ? new Window(*db, nullptr, parent) : nullptr;
    });
}
}  // namespace

void registerPayeesWindows() {
    registerPayeesWindow<FormNewPayee>(QStringLiteral("FormNewPayee"));
    registerPayeesWindow<FormModifyPayee>(QStringLiteral("FormModifyPayee"));
    registerPayeesWindow<FormPerticular>(QStringLiteral("FormPerticular"));
    registerPayeesWindow<FormAddRemoveCustomer>(QStringLiteral("FormAddRemoveCustomer"));
    registerPayeesWindow<FormPrintTeachers>(QStringLiteral("FormPrintTeachers"));
}

}  // namespace payments
