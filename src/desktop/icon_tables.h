#pragma once
// Which image slot of the program's image store each icon is drawn from.
// The built-in images and the themes fill the slots by walking these tables.
#include <string_view>
#include <vector>

namespace kelvaro::desktop {

struct IconSlot {
  std::string_view name;
  int slot;
};

struct IconTables {
  std::vector<IconSlot> buttons;  // ButtonIcons
  std::vector<IconSlot> menus;    // MenuIcons
  std::vector<IconSlot> toolbar;  // ToolbarIcons: the menu names again
  int slotCount = 0;              // slots 0 to slotCount - 1 are in use
};

// Every name of every table in its own slot, numbered in table order.
IconTables MakeIconTables();

}  // namespace kelvaro::desktop
