#include "gui/command_handlers.h"
#include "gui/main_window.h"

namespace kelvaro::gui {

// The About window is not part of the program yet.
void showAboutWindow(MainWindow&) {}

}  // namespace kelvaro::gui
