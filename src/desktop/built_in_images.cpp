// The built-in pictures into the image store: the starting point that every
// theme draws over.
#include <algorithm>
#include <optional>
#include <string>

#include "desktop/built_in_pictures.h"
#include "desktop/picture.h"
#include "desktop/themes.h"

namespace kelvaro::desktop {

namespace {

std::optional<Picture> builtIn(std::string_view name) {
  for (const EmbeddedPng& png : BuiltInPngs()) {
    if (png.name == name) return PictureFromPng(png.png, 4096);
  }
  return std::nullopt;
}

void fill(const std::vector<IconSlot>& table, std::string_view prefix, ImageStore& store) {
  for (const IconSlot& icon : table) {
    if (auto picture = builtIn(std::string(prefix) + std::string(icon.name))) {
      store.slots[icon.slot] = std::move(*picture);
    }
  }
}

}  // namespace

void LoadBuiltInImages(const IconTables& tables, ImageStore& store) {
  store.slots.resize(std::max(store.slots.size(), static_cast<std::size_t>(tables.slotCount)));
  if (auto banner = builtIn("banner")) store.aboutBanner = std::move(*banner);
  if (auto banner = builtIn("banner@2x")) store.largeAboutBanner = std::move(*banner);
  fill(tables.buttons, "button/", store);
  // The toolbar starts with the menu pictures; a theme gives it its own size.
  fill(tables.menus, "menu/", store);
  fill(tables.toolbar, "menu/", store);
}

}  // namespace kelvaro::desktop
