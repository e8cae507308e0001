#include "desktop/window_placement.h"

namespace kelvaro::desktop {

void RecordPlacement(Settings& settings, const WindowPlacement& placement) {
  // A window minimised from the maximised state counts as minimised.
  if (placement.minimized) return;
  if (placement.maximized) {
    settings.Window.isMaximized = 1;
    return;
  }
  settings.Window.isMaximized = 0;
  settings.Window.width = placement.width;
  settings.Window.height = placement.height;
  settings.Window.x = placement.x;
  settings.Window.y = placement.y;
}

void PrepareSettingsForExit(Settings& settings, const WindowPlacement& placement) {
  RecordPlacement(settings, placement);
  if (settings.Advanced.outFoldersHistory == FolderHistory::CleanOnExit) {
    settings.File.recentOutFolders.clear();
  }
}

}  // namespace kelvaro::desktop
