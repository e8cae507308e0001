#include "desktop/icon_tables.h"

namespace kelvaro::desktop {

namespace {

constexpr std::string_view kButtonNames[] = {"Convert", "InFiles", "InFolder"};

// The toolbar shows the same pictures as the menus but at its own size, so
// it needs slots of its own.
constexpr std::string_view kMenuNames[] = {
    "New",         "Add",         "InFiles", "InFolder",        "OutFolder", "OutFormat",
    "FavFolder",   "ImportFiles", "ExportFiles", "Exit",        "Copy",      "Delete",
    "SelectAll",   "Convert",     "Error",   "Preferences",     "CustomConverter",
    "Help",        "Email",       "Web",     "Updates",         "About",
};

template <size_t N>
std::vector<IconSlot> numbered(const std::string_view (&names)[N], int& next) {
  std::vector<IconSlot> table;
  table.reserve(N);
  for (std::string_view name : names) table.push_back(IconSlot{name, next++});
  return table;
}

}  // namespace

IconTables MakeIconTables() {
  IconTables tables;
  int next = 0;
  tables.buttons = numbered(kButtonNames, next);
  tables.menus = numbered(kMenuNames, next);
  tables.toolbar = numbered(kMenuNames, next);
  tables.slotCount = next;
  return tables;
}

}  // namespace kelvaro::desktop
