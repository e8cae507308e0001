#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/icon_tables.h"
#include "app/program_identity.h"

namespace kelvaro::app {
namespace {

TEST(FormatVersionNumber, PutsDotsAfterTheFirstTwoDigitsAndDropsATrailingZero) {
  struct Case {
    int number;
    const char* text;
  };
  const Case cases[] = {
      {290, "2.9"}, {291, "2.9.1"}, {300, "3.0"}, {305, "3.0.5"}, {1000, "1.0"}, {7, "7"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatVersionNumber(c.number), c.text) << c.number;
}

TEST(MakeProgramTitle, JoinsNameAndVersionText) {
  EXPECT_EQ(MakeProgramTitle(kProgramName, kVersionNumber), "Vistrane JPG to PSD 2.9");
  EXPECT_EQ(MakeProgramTitle("X", 291), "X 2.9.1");
}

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
  EXPECT_EQ(static_cast<int>(slots.size()), tables.slotCount);
}

}  // namespace
}  // namespace kelvaro::app
