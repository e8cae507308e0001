/*
 * Checks the icon tables MakeIconTables builds: three buttons, 22 menu entries, and a toolbar with
 * the same names as the menus in the same order. The slot loop walks all three tables, so a slot
 * that two names share fails there.
 */
#include <gtest/gtest.h>

#include <set>

#include "desktop/icon_tables.h"

namespace kelvaro::desktop {
namespace {

TEST(IconTables, GiveEveryNameOfEveryTableASlotOfItsOwn) {
  const IconTables tables = MakeIconTables();
  ASSERT_EQ(tables.buttons.size(), 3u);
  ASSERT_EQ(tables.menus.size(), 22u);
  ASSERT_EQ(tables.toolbar.size(), tables.menus.size());
  EXPECT_EQ(tables.buttons[0].name, "Convert");
  EXPECT_EQ(tables.menus[0].name, "New");
  EXPECT_EQ(tables.menus[21].name, "About");
  for (size_t i = 0; i < tables.menus.size(); ++i) {
    EXPECT_EQ(tables.toolbar[i].name, tables.menus[i].name);
  }

  std::set<int> slots;
  for (const auto* table : {&tables.buttons, &tables.menus, &tables.toolbar}) {
    for (const IconSlot& icon : *table) {
      EXPECT_TRUE(slots.insert(icon.slot).second) << icon.name;
      EXPECT_GE(icon.slot, 0);
      EXPECT_LT(icon.slot, tables.slotCount);
    }
  }
  // Every slot is unique and in range, so the count equal to slotCount also proves no slot between
  // 0 and slotCount is left unused.
  EXPECT_EQ(static_cast<int>(slots.size()), tables.slotCount);
}

}  // namespace
}  // namespace kelvaro::desktop
