#include "gui/command_handlers.h"
#include "gui/main_window.h"

namespace kelvaro::gui {

// The conversion and its progress dialog are not part of the program yet:
// the command is received and nothing runs.
void startConversion(MainWindow&) {}

}  // namespace kelvaro::gui
