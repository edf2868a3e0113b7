#include "batch/Register.h"

#include "batch/AmountWindows.h"
#include "batch/TransferDataWindow.h"
#include "core/RunState.h"
#include "core/ui/WindowRegistry.h"

namespace payments {

void registerBatchWindows() {
    registerAmountWindows();
    registerWindow(QStringLiteral("FormTransferData"), [](QWidget* parent) -> QWidget* {
        AddUPDate* db = runState().DBObject;
        return db ? new FormTransferData(*db, nullptr, parent) : nullptr;
    });
}

}  // namespace payments
