/*
 * Shows the About window modally, centred on the main window, then activates the main window
 * again.
 */
#include "gui/about_window.h"
#include "gui/command_handlers.h"
#include "gui/main_window.h"

namespace kelvaro::gui {

void showAboutWindow(MainWindow& window) {
  AboutWindow about(window.frontEnd(), &window);
  CentreOnParent(about);
  about.exec();
  window.activateWindow();
}

}  // namespace kelvaro::gui
