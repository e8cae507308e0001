// The theme sequence of the front end: the scan at start-up and the chosen
// theme's pictures, loaded again when the preferences change them.
#include "desktop/front_end.h"

namespace kelvaro::desktop {

void LoadThemes(FrontEnd& frontEnd) {
  frontEnd.themes = ScanThemes(frontEnd.themeFolders);
  LoadChosenTheme(frontEnd, ThemeFlags{});
}

void LoadChosenTheme(FrontEnd& frontEnd, ThemeFlags flags) {
  InterfaceSettings& chosen = frontEnd.settings.Interface;
  LoadThemeImages(flags, frontEnd.themeFolders, frontEnd.themes, chosen.uiTheme, chosen.uiSize,
                  frontEnd.icons, frontEnd.images, frontEnd.pictureScale);
}

}  // namespace kelvaro::desktop
