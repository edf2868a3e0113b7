#include "batch/Register.h"

#include "core/ui/WindowRegistry.h"

namespace payments {

void registerBatchWindows() {}

}  // namespace payments
