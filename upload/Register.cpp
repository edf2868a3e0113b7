/*
 * Registers the upload windows: first the salary upload window, then the Customer Format window
 * under its object name. The Customer Format factory gives no window when the run state has no
 * database object.
 */
#include "upload/Register.h"

#include "core/RunState.h"
#include "core/ui/WindowRegistry.h"
#include "upload/CustomerFormatWindow.h"
#include "upload/SalaryUploadWindow.h"

namespace payments {

void registerUploadWindows() {
    registerSalaryUploadWindow();
    registerWindow(QStringLiteral("FormCustomerFormat"), [](QWidget* parent) -> QWidget* {
        AddUPDate* db = runState().DBObject;
        return db ? new FormCustomerFormat(*db, nullptr, parent) : nullptr;
    });
}

}  // namespace payments
