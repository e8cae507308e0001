#include "gui/command_handlers.h"
#include "gui/main_window.h"

namespace kelvaro::gui {

// The preferences window is not part of the program yet; the page it is
// asked to open on is kept for it.
void openPreferences(MainWindow& window, int startPage) {
  window.frontEnd().preferencesStartPage = startPage;
}

}  // namespace kelvaro::gui
