#pragma once

namespace payments {

// Registers this subsystem's windows with the window registry (core/ui/WindowRegistry.h).
void registerPayeesWindows();

}  // namespace payments
