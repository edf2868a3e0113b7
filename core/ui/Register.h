#pragma once

namespace payments {

// Registers the core windows (control panels, user and level windows, about box) with the window
// registry (core/ui/WindowRegistry.h).
void registerCoreWindows();

}  // namespace payments
