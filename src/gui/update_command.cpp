#include "gui/command_handlers.h"
#include "gui/main_window.h"

namespace kelvaro::gui {

// The update check is not part of the program yet: neither the command nor
// the start-up check asks the network anything.
void checkForUpdates(MainWindow&) {}

void runAutomaticUpdateCheck(MainWindow&) {}

}  // namespace kelvaro::gui
