/*
 * Registers the batch windows under their names, each with a factory that builds the window over
 * the current database.
 */
#include "batch/Register.h"

#include "batch/AmountWindows.h"
#include "batch/DispatchWindow.h"
#include "batch/SlipUploadWindow.h"
#include "batch/TransferDataWindow.h"
#include "core/RunState.h"
#include "core/ui/WindowRegistry.h"

namespace payments {

void registerBatchWindows() {
    registerAmountWindows();
    // Each factory reads runState().DBObject when the window is opened and returns nullptr when
    // there is none. It constructs the window with a null prompt.
    registerWindow(QStringLiteral("FormSlipTextFile"), [](QWidget* parent) -> QWidget* {
        AddUPDate* db = runState().DBObject;
        return db ? new FormSlipTextFile(*db, nullptr, parent) : nullptr;
    });
    registerWindow(QStringLiteral("FormDownLoad"), [](QWidget* parent) -> QWidget* {
        AddUPDate* db = runState().DBObject;
        return db ? new FormDownLoad(*db, nullptr, parent) : nullptr;
    });
    registerWindow(QStringLiteral("FormTransferData"), [](QWidget* parent) -> QWidget* {
        AddUPDate* db = runState().DBObject;
        return db ? new FormTransferData(*db, nullptr, parent) : nullptr;
    });
}

}  // namespace payments
