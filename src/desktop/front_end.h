#pragma once
// What the window front end works on while it runs: the settings and run
// records, the string table, the pictures and themes, and who the program
// is. One instance, owned by the run; tests build their own.
#include <string>
#include <vector>

#include "desktop/icon_tables.h"
#include "desktop/themes.h"
#include "engine/batch_inputs.h"
#include "engine/run_records.h"
#include "settings/config.h"
#include "settings/config_path.h"
#include "settings/settings.h"
#include "text/string_table.h"

namespace kelvaro::desktop {

struct ProgramInfo {
  std::string name;     // "Vistrane JPG to PSD"
  std::string title;    // "Vistrane JPG to PSD 2.9"
  std::string version;  // "2.9"
  std::string shortName;
  int versionNumber = 0;
  std::string folder;   // the executable's folder, with "/"
};

struct FrontEnd {
  ProgramInfo program;
  ConfigLocation config;
  Settings settings;
  engine::Job job;
  engine::Progress progress;
  // The files of the next run, in the order of the window's list.
  std::vector<engine::BatchFile> inputList;
  text::StringTable strings;
  IconTables icons;
  ImageStore images;
  ThemeFolders themeFolders;
  ThemeTable themes;
  // Device pixels per window pixel that theme pictures are loaded for (1 to
  // kMaxPictureScale): the window sets it from its screens before loading.
  int pictureScale = 1;
  // What stood at the configuration's path when it could not be read at
  // start, and where an unreadable file was set aside before the first save.
  UnreadConfig unreadConfig = UnreadConfig::Missing;
  std::string configSetAside;
  // A failed save is told once per run.
  bool saveFailureTold = false;
  // The page the preferences window opens on next (0 General, 3 Output).
  int preferencesStartPage = 0;
};

// The built-in English texts, the icon tables with the built-in pictures,
// the theme folders and the format registries; settings and theme are left
// to the caller. The window front end's run starts from it, and so do tests.
void PrepareFrontEnd(FrontEnd& frontEnd, const ProgramInfo& program);

// The themes of the theme folders, then the pictures of the theme that the
// settings choose over the built-in ones (Interface.uiTheme moves to the last
// theme when its own is missing).
void LoadThemes(FrontEnd& frontEnd);

// The chosen theme's pictures again for the flagged tables, after the
// preferences changed the theme or the picture size.
void LoadChosenTheme(FrontEnd& frontEnd, ThemeFlags flags);

}  // namespace kelvaro::desktop
