#include "gui/command_handlers.h"
#include "gui/main_window.h"

namespace kelvaro::gui {

// The Find a File Converter window is not part of the program yet.
void showFindConverterWindow(MainWindow&) {}

}  // namespace kelvaro::gui
