#pragma once
// The window front end's whole run: configuration, texts, pictures and
// theme, the main window and its event loop, and the shutdown that saves
// the configuration. Needs the toolkit's application object.
#include <functional>

#include "desktop/front_end.h"

namespace kelvaro::gui {

// releaseLock gives up the one-instance lock once the configuration is
// saved.
void RunWindowFrontEnd(const desktop::ProgramInfo& program,
                       const std::function<void()>& releaseLock);

}  // namespace kelvaro::gui
