// Finding the theme archives and loading the selected theme's pictures into
// the image store.
#include "desktop/themes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "desktop/picture.h"
#include "desktop/zip_reader.h"
#include "platform/path_checks.h"

namespace kelvaro::desktop {

namespace {

namespace fs = std::filesystem;

// What a theme archive may make the program read: the whole "theme.cfg",
// each picture entry, and each picture's sides.
constexpr std::size_t kMaxEntryBytes = 1024 * 1024;
constexpr int kMaxPictureSide = 4096;
// Only the start of "theme.cfg" is looked at for the display name.
constexpr std::size_t kDisplayNameBytes = 255;

constexpr const char* kConfigEntry = "theme.cfg";

// The path of a theme's archive: the first folder that holds a file of that
// name, else the first folder where anything of that name exists (which then
// fails to open); empty when nothing of that name exists anywhere.
std::optional<std::string> findArchive(const ThemeFolders& folders, const std::string& identifier) {
  std::optional<std::string> something;
  for (const std::string& folder : folders.gfx) {
    const std::string path = folder + identifier + ".zip";
    if (platform::IsRegularFile(path)) return path;
    std::error_code error;
    if (!something && fs::exists(fs::symlink_status(path, error))) something = path;
  }
  return something;
}

// A zip archive that is a regular file with content; empty otherwise.
std::optional<ZipReader> openArchive(const std::string& path) {
  if (!platform::IsNonEmptyRegularFile(path)) return std::nullopt;
  return ZipReader::Open(path);
}

bool containsPng(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(".png") != std::string::npos;
}

}  // namespace

ThemeFolders DefaultThemeFolders(const std::string& programFolder) {
  return ThemeFolders{{programFolder + "gfx/", programFolder + "../share/kelvaro/gfx/"}};
}

int ToolbarPixelSize(int uiSizeCode) {
  constexpr int kSizes[] = {16, 24, 32, 48, 64};
  if (uiSizeCode < 0 || uiSizeCode >= static_cast<int>(std::size(kSizes))) return kSizes[0];
  return kSizes[uiSizeCode];
}

ThemeTable ScanThemes(const ThemeFolders& folders) {
  ThemeTable themes;
  for (const std::string& folder : folders.gfx) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
      const fs::path& path = it->path();
      if (path.extension() != ".zip") continue;
      std::error_code typeError;
      if (!it->is_regular_file(typeError)) continue;
      const std::string identifier = path.stem().string();
      if (identifier.empty() || themes.count(identifier)) continue;
      themes.emplace(identifier, ThemeDisplayName(folders, identifier));
    }
  }
  return themes;
}

std::string ThemeDisplayName(const ThemeFolders& folders, const std::string& identifier) {
  const auto path = findArchive(folders, identifier);
  if (!path) return identifier;
  auto zip = openArchive(*path);
  if (!zip) return identifier;
  while (const auto entry = zip->next()) {
    if (entry->name != kConfigEntry) continue;
    const auto start = zip->readPrefix(kDisplayNameBytes);
    if (!start) return {};
    // Single-byte text up to the first zero byte.
    const std::string text = start->substr(0, start->find('\0'));
    return ReadThemeValue(text, "Theme", "Name");
  }
  return {};
}

void LoadThemeImages(ThemeFlags flags, const ThemeFolders& folders, const ThemeTable& themes,
                     std::string& uiTheme, int uiSize, const IconTables& tables, ImageStore& store) {
  auto path = findArchive(folders, uiTheme);
  if (!path && !themes.empty()) {
    uiTheme = themes.rbegin()->first;
    path = findArchive(folders, uiTheme);
  }
  if (!path) return;

  // First pass: the entries that have content, and the configuration text.
  auto zip = openArchive(*path);
  if (!zip) return;
  std::unordered_set<std::string> listed;
  std::string config;
  while (const auto entry = zip->next()) {
    if (entry->size <= 0) continue;
    listed.insert(entry->name);
    if (entry->name == kConfigEntry && config.empty()) {
      // An oversized or damaged "theme.cfg" counts as none: default names apply.
      if (const auto text = zip->readAll(kMaxEntryBytes)) config = *text;
    }
  }

  // Which entry each flagged slot wants.
  std::unordered_map<std::string, std::vector<int>> wanted;  // entry name -> slots
  const auto want = [&](const std::vector<IconSlot>& table, const char* section, int size) {
    for (const IconSlot& icon : table) {
      std::string name = ReadThemeValue(config, section, icon.name);
      if (!containsPng(name)) name = std::string(icon.name) + "_" + std::to_string(size) + ".png";
      if (listed.count(name)) wanted[name].push_back(icon.slot);
    }
  };
  if (flags.buttons) want(tables.buttons, "Buttons", 16);
  if (flags.menus) want(tables.menus, "Icons", 16);
  if (flags.toolbar) want(tables.toolbar, "Icons", ToolbarPixelSize(uiSize));
  if (wanted.empty()) return;

  // Second pass: each wanted entry read and decoded once. One that is too
  // large or does not decode leaves its slots as they were.
  store.slots.resize(std::max(store.slots.size(), static_cast<std::size_t>(tables.slotCount)));
  zip = openArchive(*path);
  if (!zip) return;
  while (const auto entry = zip->next()) {
    const auto slots = wanted.find(entry->name);
    if (slots == wanted.end() || entry->size <= 0) continue;
    if (entry->size > static_cast<std::int64_t>(kMaxEntryBytes)) continue;
    const auto bytes = zip->readAll(kMaxEntryBytes);
    std::optional<Picture> picture;
    if (bytes) picture = PictureFromPng(*bytes, kMaxPictureSide);
    if (picture) {
      for (int slot : slots->second) {
        if (slot >= 0 && slot < static_cast<int>(store.slots.size())) store.slots[slot] = *picture;
      }
    }
    wanted.erase(slots);  // a second entry of the same name is not looked at
    if (wanted.empty()) break;
  }
}

}  // namespace kelvaro::desktop
