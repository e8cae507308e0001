#pragma once
// The program's image store and the icon themes that fill it. A theme is a
// zip archive "<identifier>.zip" in a gfx/ folder: PNG pictures and a small
// CR LF text "theme.cfg" naming the theme and, optionally, which entry serves
// which icon name. Built-in pictures go in first; a theme replaces what it has.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/icon_tables.h"
#include "desktop/picture.h"

namespace kelvaro::desktop {

struct ImageStore {
  Picture aboutBanner;         // the About window's banner
  Picture largeAboutBanner;    // the same drawn at twice its size, for screens that scale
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

// What the scan of the theme folders may cost, whatever they hold, as each
// archive is bounded: names read from one folder, archives opened, and the
// entries of their directories read together. The archives past these are
// not listed (the chosen theme still loads by its identifier).
inline constexpr std::size_t kMaxThemeFolderNames = 4096;
inline constexpr std::size_t kMaxThemeArchives = 256;
inline constexpr std::size_t kMaxThemeScanEntries = 65536;

// Every regular file "*.zip" of every folder, a folder's in the order of
// their names, within the scan's bounds; a theme identifier found in an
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

// What a theme archive may cost when it is loaded, whatever it holds. Past
// any of these the slots not yet filled keep the pictures they had.
inline constexpr std::size_t kMaxThemeEntryBytes = 1024 * 1024;  // one entry, inflated
inline constexpr int kMaxThemePictureSide = 4096;                // one picture's sides
inline constexpr uint64_t kMaxThemeInflatedBytes = 8u << 20;     // all entries read
inline constexpr uint64_t kMaxThemePackedBytes = 16u << 20;      // the file bytes they take
inline constexpr int64_t kMaxThemePixels = int64_t{1} << 24;     // all pictures decoded
// The largest picture scale (device pixels per window pixel) pictures are
// loaded for.
inline constexpr int kMaxPictureScale = 4;

// The sizes at which the pictures are shown, in window pixels: the buttons
// 64, the menu pictures (also on the field buttons and in the lists) 16, the
// toolbar's its chosen size (ToolbarPixelSize). Every picture is decoded at
// most at its size times the picture scale.
inline constexpr int kButtonPictureSize = 64;
inline constexpr int kMenuPictureSize = 16;

// What one load took, for tests and measurements.
struct ThemeLoadReport {
  uint64_t inflatedBytes = 0;  // entry data read
  int64_t decodedPixels = 0;   // pixels of the pictures decoded, at their stored size
  int picturesDecoded = 0;     // entries decoded (one for all the slots that name it)
  int overBudget = 0;          // entries left out because the archive's budget ran out
};

// Loads the flagged tables' pictures from the theme uiTheme. When no archive of
// that identifier exists and the table is not empty, uiTheme is switched to
// the last theme of the table. A name the theme lacks, or whose entry is too
// large or does not decode, keeps the picture its slot had; so do the names
// still to be loaded when the archive's budget (above) runs out.
//
// Each entry is decoded once, at the largest size its slots show it times
// pictureScale (a larger picture is made smaller as it is decoded), and every
// slot that names it gets that picture. With pictureScale 2 or more the
// theme's larger sizes serve: "<Name>_<size>.png" of the smallest size at
// least the shown size times the scale (else the largest the theme has), and
// beside an entry named in theme.cfg, the same name with "@2x" (or "@3x",
// "@4x") before its ".png" when the archive holds one.
void LoadThemeImages(ThemeFlags flags, const ThemeFolders& folders, const ThemeTable& themes,
                     std::string& uiTheme, int uiSize, const IconTables& tables, ImageStore& store,
                     int pictureScale = 1, ThemeLoadReport* report = nullptr);

// theme.cfg as text: UTF-8 when it is valid UTF-8 (up to its last line end;
// the display name is read from a cut-off start of the file), else each byte
// one ISO-8859-1 character, made UTF-8.
std::string ThemeConfigText(std::string_view bytes);

}  // namespace kelvaro::desktop
