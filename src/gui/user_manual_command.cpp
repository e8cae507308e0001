#include <unistd.h>

#include <string>

#include "gui/command_handlers.h"
#include "gui/main_window.h"
#include "gui/open_document.h"

namespace kelvaro::gui {

// The manual's file name, resolved against the working folder.
void showUserManual(MainWindow&) {
  std::string folder(4096, '\0');
  if (::getcwd(folder.data(), folder.size()) == nullptr) return;
  folder.resize(folder.find('\0'));
  openDocument(folder + "/kelvaro.chm");
}

}  // namespace kelvaro::gui
