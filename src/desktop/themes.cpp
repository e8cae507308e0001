// Finding the theme archives and loading the selected theme's pictures into
// the image store.
#include "desktop/themes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>
#include <set>
#include <vector>

#include "desktop/picture.h"
#include "desktop/zip_reader.h"
#include "platform/path_checks.h"
#include "platform/png_fit.h"
#include "text/unicode.h"

namespace kelvaro::desktop {

namespace {

namespace fs = std::filesystem;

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
std::optional<ZipReader> openArchive(const std::string& path, ZipBudget* budget = nullptr) {
  if (!platform::IsNonEmptyRegularFile(path)) return std::nullopt;
  return ZipReader::Open(path, budget);
}

// The identifiers of the regular files "*.zip" among the first names of a
// folder, in order.
std::vector<std::string> archiveIdentifiers(const std::string& folder) {
  std::vector<std::string> identifiers;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  for (std::size_t read = 0; !error && it != fs::directory_iterator() &&
                             read < kMaxThemeFolderNames;
       it.increment(error), ++read) {
    const fs::path& path = it->path();
    if (path.extension() != ".zip") continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    std::string identifier = path.stem().string();
    if (!identifier.empty()) identifiers.push_back(std::move(identifier));
  }
  std::sort(identifiers.begin(), identifiers.end());
  return identifiers;
}

// The "Name" of the [Theme] section in the first bytes of "theme.cfg".
std::string displayName(ZipReader& zip) {
  while (const auto entry = zip.next()) {
    if (entry->name != kConfigEntry) continue;
    const auto start = zip.readPrefix(kDisplayNameBytes);
    if (!start) return {};
    // The text up to the first zero byte.
    const std::string text = ThemeConfigText(start->substr(0, start->find('\0')));
    return ReadThemeValue(text, "Theme", "Name");
  }
  return {};
}

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool containsPng(const std::string& name) { return lowered(name).find(".png") != std::string::npos; }

// One picture the archive is asked for: the slots it fills and the largest
// size, in device pixels, at which one of them shows it.
struct Wanted {
  std::vector<int> slots;
  int fitSide = 0;
};

// The entry that serves an icon whose theme.cfg names no picture, at the
// picture scale: the default name "<Name>_<base>.png", or at a scale of 2 or
// more the theme's size that shows it best. Sizes above the base size are
// looked at only then, so at scale 1 the rule stays exactly the default name.
std::string defaultEntry(const std::set<std::string>& listed, std::string_view icon, int base,
                         int deviceSize, int scale) {
  const std::string prefix = std::string(icon) + "_";
  const std::string fallback = prefix + std::to_string(base) + ".png";
  if (scale < 2) return fallback;
  int smallestEnough = 0, largest = 0;
  for (auto it = listed.lower_bound(prefix); it != listed.end() && it->starts_with(prefix); ++it) {
    const std::string_view rest = std::string_view(*it).substr(prefix.size());
    if (!rest.ends_with(".png") || rest.size() < 5 || rest.size() > 8) continue;
    int size = 0;
    bool digits = true;
    for (char c : rest.substr(0, rest.size() - 4)) {
      if (c < '0' || c > '9') digits = false;
      size = size * 10 + (c - '0');
    }
    if (!digits || size <= base || size > kMaxThemePictureSide) continue;
    if (size >= deviceSize && (smallestEnough == 0 || size < smallestEnough)) smallestEnough = size;
    largest = std::max(largest, size);
  }
  const int chosen = smallestEnough ? smallestEnough : largest;
  return chosen ? prefix + std::to_string(chosen) + ".png" : fallback;
}

// Beside an entry named in theme.cfg, its larger version for the scale:
// "name@2x.png" and so on, the smallest that is at least the scale, else
// the largest there is. The name itself when there is none.
std::string scaledEntry(const std::set<std::string>& listed, const std::string& name, int scale) {
  if (scale < 2 || !lowered(name).ends_with(".png")) return name;
  const std::string stem = name.substr(0, name.size() - 4), extension = name.substr(name.size() - 4);
  std::string best;
  for (int factor = 2; factor <= kMaxPictureScale; ++factor) {
    const std::string candidate = stem + "@" + std::to_string(factor) + "x" + extension;
    if (!listed.count(candidate)) continue;
    best = candidate;
    if (factor >= scale) break;
  }
  return best.empty() ? name : best;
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
  std::size_t opened = 0, entriesLeft = kMaxThemeScanEntries;
  for (const std::string& folder : folders.gfx) {
    for (const std::string& identifier : archiveIdentifiers(folder)) {
      if (themes.count(identifier)) continue;
      if (opened == kMaxThemeArchives) return themes;
      ++opened;
      auto zip = openArchive(folder + identifier + ".zip");
      if (!zip) {
        themes.emplace(identifier, identifier);
        continue;
      }
      // The archive library reads the whole directory at the first entry.
      if (zip->directoryEntries() > entriesLeft) return themes;
      entriesLeft -= zip->directoryEntries();
      themes.emplace(identifier, displayName(*zip));
    }
  }
  return themes;
}

std::string ThemeDisplayName(const ThemeFolders& folders, const std::string& identifier) {
  const auto path = findArchive(folders, identifier);
  if (!path) return identifier;
  auto zip = openArchive(*path);
  return zip ? displayName(*zip) : identifier;
}

std::string ThemeConfigText(std::string_view bytes) {
  // Only what ends with a line end is ever read; a cut-off start of the file
  // may end inside a character.
  const auto lastLineEnd = bytes.rfind("\r\n");
  const std::string_view read =
      lastLineEnd == std::string_view::npos ? std::string_view() : bytes.substr(0, lastLineEnd + 2);
  if (text::IsValidUtf8(read)) return std::string(bytes);
  return text::Latin1ToUtf8(bytes);
}

void LoadThemeImages(ThemeFlags flags, const ThemeFolders& folders, const ThemeTable& themes,
                     std::string& uiTheme, int uiSize, const IconTables& tables, ImageStore& store,
                     int pictureScale, ThemeLoadReport* report) {
  ThemeLoadReport ownReport;
  ThemeLoadReport& done = report ? *report : ownReport;
  done = {};
  const int scale = std::clamp(pictureScale, 1, kMaxPictureScale);
  auto path = findArchive(folders, uiTheme);
  if (!path && !themes.empty()) {
    uiTheme = themes.rbegin()->first;
    path = findArchive(folders, uiTheme);
  }
  if (!path) return;

  // One budget for both passes over the archive.
  ZipBudget budget{kMaxThemeInflatedBytes, kMaxThemePackedBytes};
  const auto account = [&] { done.inflatedBytes = kMaxThemeInflatedBytes - budget.inflatedBytes; };

  // First pass: the entries that have content, and the configuration text.
  auto zip = openArchive(*path, &budget);
  if (!zip) return;
  std::set<std::string> listed;
  std::string config;
  bool configSeen = false;
  while (const auto entry = zip->next()) {
    if (entry->size <= 0) continue;
    listed.insert(entry->name);
    if (entry->name == kConfigEntry && !configSeen) {
      configSeen = true;
      // An oversized or damaged "theme.cfg" counts as none: default names apply.
      if (const auto text = zip->readAll(kMaxThemeEntryBytes)) config = ThemeConfigText(*text);
    }
  }
  account();

  // Which entry each flagged slot wants, and the largest size it is shown at.
  std::map<std::string, Wanted> wanted;  // entry name -> slots
  const auto want = [&](const std::vector<IconSlot>& table, const char* section, int base,
                        int shown) {
    const int deviceSize = shown * scale;
    for (const IconSlot& icon : table) {
      std::string name = ReadThemeValue(config, section, icon.name);
      name = containsPng(name) ? scaledEntry(listed, name, scale)
                               : defaultEntry(listed, icon.name, base, deviceSize, scale);
      if (!listed.count(name)) continue;
      Wanted& w = wanted[name];
      w.slots.push_back(icon.slot);
      w.fitSide = std::max(w.fitSide, deviceSize);
    }
  };
  const int toolbarSize = ToolbarPixelSize(uiSize);
  if (flags.buttons) want(tables.buttons, "Buttons", 16, kButtonPictureSize);
  if (flags.menus) want(tables.menus, "Icons", 16, kMenuPictureSize);
  if (flags.toolbar) want(tables.toolbar, "Icons", toolbarSize, toolbarSize);
  if (wanted.empty()) return;

  // Second pass: each wanted entry read and decoded once, in archive order,
  // while the budget lasts. One that is too large or does not decode leaves
  // its slots as they were.
  store.slots.resize(std::max(store.slots.size(), static_cast<std::size_t>(tables.slotCount)));
  zip = openArchive(*path, &budget);
  if (!zip) return;
  int64_t pixelsLeft = kMaxThemePixels;
  while (const auto entry = zip->next()) {
    const auto slots = wanted.find(entry->name);
    if (slots == wanted.end() || entry->size <= 0) continue;
    const Wanted asked = std::move(slots->second);
    wanted.erase(slots);  // a second entry of the same name is not looked at
    const bool budgetLeft = budget.inflatedBytes > 0 && budget.packedBytes > 0 && pixelsLeft > 0;
    if (!budgetLeft) {
      ++done.overBudget;
    } else if (entry->size <= static_cast<std::int64_t>(kMaxThemeEntryBytes)) {
      const auto bytes = zip->readAll(kMaxThemeEntryBytes);
      if (!bytes && (budget.inflatedBytes == 0 || budget.packedBytes == 0)) ++done.overBudget;
      const auto header = bytes ? platform::ReadPngHeader(*bytes) : std::nullopt;
      if (header && header->width <= kMaxThemePictureSide &&
          header->height <= kMaxThemePictureSide) {
        const int64_t pixels = int64_t{header->width} * header->height;
        if (pixels > pixelsLeft) {
          ++done.overBudget;
        } else {
          pixelsLeft -= pixels;
          done.decodedPixels += pixels;
          ++done.picturesDecoded;
          if (auto picture = PictureFromPngToFit(*bytes, kMaxThemePictureSide, asked.fitSide)) {
            for (int slot : asked.slots) {
              if (slot >= 0 && slot < static_cast<int>(store.slots.size())) {
                store.slots[static_cast<std::size_t>(slot)] = *picture;
              }
            }
          }
        }
      }
    }
    if (wanted.empty()) break;
  }
  account();
}

}  // namespace kelvaro::desktop
