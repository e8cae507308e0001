#include <filesystem>
#include <system_error>

#include "gui/command_handlers.h"
#include "gui/main_window.h"
#include "gui/open_document.h"

namespace kelvaro::gui {

// The manual's file name, resolved against the working folder.
void showUserManual(MainWindow&) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  if (error) return;
  openDocument((folder / "kelvaro.chm").string());
}

}  // namespace kelvaro::gui
