#pragma once
// The program's image store and the icon themes that fill it. A theme is a
// zip archive "<identifier>.zip" in a gfx/ folder: PNG pictures and a small
// CR LF text "theme.cfg" naming the theme and, optionally, which entry serves
// which icon name. Built-in pictures go in first; a theme replaces what it has.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/icon_tables.h"
#include "desktop/picture.h"

namespace kelvaro::desktop {

struct ImageStore {
  Picture aboutBanner;         // the About window's banner
  std::vector<Picture> slots;  // indexed by IconSlot::slot, IconTables::slotCount of them
};

// Theme identifier (archive file name without ".zip"; case counts) -> display name.
using ThemeTable = std::map<std::string, std::string>;

// The gfx/ folders searched for themes, in order; each ends with "/".
struct ThemeFolders {
  std::vector<std::string> gfx;
};

// Beside the executable first, then the data folder of an installed program
// (../share/kelvaro/gfx/ relative to it). programFolder ends with "/".
ThemeFolders DefaultThemeFolders(const std::string& programFolder);

// Toolbar picture size for an Interface.uiSize code: 0..4 -> 16, 24, 32, 48,
// 64 pixels; any other code -> 16.
int ToolbarPixelSize(int uiSizeCode);

// Every built-in picture into its slot (sizing the store for the tables).
void LoadBuiltInImages(const IconTables& tables, ImageStore& store);

// Every regular file "*.zip" of every folder; a theme identifier found in an
// earlier folder wins over the same identifier in a later one.
ThemeTable ScanThemes(const ThemeFolders& folders);

// The "Name" of the [Theme] section in the archive's "theme.cfg" (its first
// 255 bytes); empty when the entry or the key is missing; the identifier
// itself when the archive is not a readable, non-empty zip file.
std::string ThemeDisplayName(const ThemeFolders& folders, const std::string& identifier);

// The value of a key in a section of a theme.cfg text; empty when not found.
// Section and key ignore letter case; the key is matched as a line prefix.
std::string ReadThemeValue(std::string_view text, std::string_view section, std::string_view key);

struct ThemeFlags {
  bool buttons = true, menus = true, toolbar = true;
};

// Loads the flagged tables' pictures from the theme uiTheme. When no archive of
// that identifier exists and the table is not empty, uiTheme is switched to
// the last theme of the table. A name the theme lacks, or whose entry is too
// large or does not decode, keeps the picture its slot had.
void LoadThemeImages(ThemeFlags flags, const ThemeFolders& folders, const ThemeTable& themes,
                     std::string& uiTheme, int uiSize, const IconTables& tables, ImageStore& store);

}  // namespace kelvaro::desktop
