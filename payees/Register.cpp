#include "payees/Register.h"

#include "core/ui/WindowRegistry.h"

namespace payments {

void registerPayeesWindows() {}

}  // namespace payments
