/*
 * Runs the Find a File Converter window modally, centred on the main window, then activates the
 * main window again.
 */
#include "gui/about_window.h"
#include "gui/command_handlers.h"
#include "gui/find_converter_window.h"
#include "gui/main_window.h"

namespace kelvaro::gui {

void showFindConverterWindow(MainWindow& window) {
  FindConverterWindow finder(window.frontEnd(), window.dialogs(), &window);
  CentreOnParent(finder);
  finder.exec();
  window.activateWindow();
}

}  // namespace kelvaro::gui
