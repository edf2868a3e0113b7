#include "upload/Register.h"

#include "core/ui/WindowRegistry.h"

namespace payments {

void registerUploadWindows() {}

}  // namespace payments
