#include "gui/command_handlers.h"
#include "desktop/user_manual.h"
#include "gui/main_window.h"
#include "gui/open_document.h"

namespace kelvaro::gui {

// Found from the program's folder: a program started from a desktop launcher
// runs in the home folder, where a bare file name would never find it.
void showUserManual(MainWindow& window) {
  OpenDocument(desktop::FindUserManual(window.frontEnd().program.folder));
}

}  // namespace kelvaro::gui
