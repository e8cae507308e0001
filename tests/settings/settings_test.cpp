/*
 * Tests the settings model: hex colour text to and from packed integers, and equality over every
 * field in the SettingFields table. It also checks that each row's writable and read accessors
 * agree, that rows are found by section and key, and which defaults ApplyDefaults writes,
 * including where the window is placed on a desktop.
 */
#include <gtest/gtest.h>

#include <type_traits>
#include <variant>

#include "settings/setting_fields.h"
#include "settings/settings.h"

namespace kelvaro {
namespace {

// Six characters are read as three hex pairs, and the first pair goes into the lowest byte:
// "0000FF" gives 0xFF0000. Any other length gives 0.
TEST(ParseColor, ReadsPairsAsHexAndOtherLengthsAsBlack) {
  struct Case { const char* text; uint32_t expected; };
  const Case cases[] = {
      {"0000FF", 0xFF0000u},  // blue lives in the third byte
      {"FF0000", 0x0000FFu},
      {"00ff00", 0x00FF00u},
      {"00FF", 0u},
      {"0000FFF", 0u},
      {"", 0u},
      {"GG00FF", 0xFF0000u},  // a pair that starts with a non-hex character reads 0
      {"1G00FF", 0xFF0001u},  // ...and reading stops at the first one
  };
  for (const Case& c : cases) EXPECT_EQ(ParseColor(c.text), c.expected) << c.text;
}

// The second argument becomes the top byte even when the text is rejected, as "bad" with 255
// shows.
TEST(ParseColor, PutsAlphaInTheTopByte) {
  EXPECT_EQ(ParseColor("0000FF", 128), 0x80FF0000u);
  EXPECT_EQ(ParseColor("bad", 255), 0xFF000000u);
}

TEST(FormatColor, WritesSixUpperCaseDigitsAndIgnoresAlpha) {
  struct Case { uint32_t color; const char* text; };
  const Case cases[] = {
      {0xFF0000u, "0000FF"}, {0x0000FFu, "FF0000"}, {0x0080FFu, "FF8000"},
      {0u, "000000"},        {0xFF0A0B0Cu, "0C0B0A"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatColor(c.color), c.text) << c.text;
  // Only parsed values are compared, so lower-case input passes even though FormatColor writes
  // upper case.
  for (const char* text : {"1a2b3c", "FFFFFF", "000001"}) {
    EXPECT_EQ(ParseColor(FormatColor(ParseColor(text))), ParseColor(text)) << text;
  }
}

// Changes one field through its table row, whatever its type.
void changeField(const SettingField& row, Settings& s) {
  // row.field holds either a CodeRef, which reads and writes an enumerated field as an int8_t
  // code, or a function that returns a reference into Settings. Strings get "x" appended and
  // numbers grow by one, so every field changes.
  std::visit(
      [&s](auto ref) {
        if constexpr (std::is_same_v<decltype(ref), CodeRef>) {
          ref.set(s, static_cast<int8_t>(ref.get(s) + 1));
        } else {
          auto& value = ref(s);
          using T = std::remove_reference_t<decltype(value)>;
          if constexpr (std::is_same_v<T, std::string>) value += "x";
          else value = static_cast<T>(value + 1);
        }
      },
      row.field);
}

TEST(SettingsEquality, EveryFieldTakesPartInItsGroupsComparison) {
  Settings base;
  ApplyDefaults(base, false);
  for (const SettingField& row : SettingFields()) {
    // Each row is changed on its own copy, so a field that operator== skips fails the test under
    // its section and key.
    Settings changed = base;
    changeField(row, changed);
    EXPECT_FALSE(changed == base) << row.section << "/" << row.key;
  }
  Settings copy = base;
  EXPECT_TRUE(copy == base);
  // Changing a Frame field leaves the Watermark group equal, so each group compares on its own.
  copy.Frame.solidTopColor = "FFFFFF";
  EXPECT_TRUE(copy.Watermark == base.Watermark);
  EXPECT_FALSE(copy.Frame == base.Frame);
}

TEST(SettingFields, ConstReadSeesTheSameFieldAsTheWritableOne) {
  Settings s;
  const Settings& view = s;
  for (const SettingField& row : SettingFields()) {
    const bool same = std::visit(
        [&](auto write, auto read) {
          using Write = decltype(write);
          using Read = decltype(read);
          // A CodeRef on only one side means the two accessors differ in kind, and the row fails.
          if constexpr (std::is_same_v<Write, CodeRef> || std::is_same_v<Read, CodeRef>) {
            if constexpr (std::is_same_v<Write, Read>) {
              // An enumerated field: a code set through the one is read
              // back through the other.
              const auto code = static_cast<int8_t>(read.get(view) + 5);
              write.set(s, code);
              return read.get(view) == code;
            } else {
              return false;
            }
          } else {
            using Written = std::remove_cvref_t<decltype(write(s))>;
            using Seen = std::remove_cvref_t<decltype(read(view))>;
            // A plain field must give the same type and the same address through both accessors.
            return std::is_same_v<Written, Seen> &&
                   static_cast<const void*>(&write(s)) == static_cast<const void*>(&read(view));
          }
        },
        row.field, row.read);
    EXPECT_TRUE(same) << row.section << "/" << row.key;
  }
}

TEST(SettingFields, FindsARowBySectionAndKeyAsSpelt) {
  const SettingField* row = FindField("Transform", "Image Rotation Back Color");
  ASSERT_NE(row, nullptr);
  Settings s;
  s.Transform.rotation.imageRotationBackColor = "123456";
  // For a string field, row.read holds a function from const Settings to a const string reference.
  EXPECT_EQ(std::get<const std::string& (*)(const Settings&)>(row->read)(s), "123456");
  EXPECT_EQ(FindField("Watermark", "Image"), FindField("Watermark", "Image"));
  // Lookup is exact: the same key in two sections gives two different rows, and lower-case names
  // find nothing.
  EXPECT_NE(FindField("Transform", "Image Rotation"), FindField("Watermark", "Image Rotation"));
  EXPECT_EQ(FindField("transform", "image rotation"), nullptr);
  EXPECT_EQ(FindField("Transform", "Nothing"), nullptr);
}

TEST(ApplyDefaults, VariantsDifferOnlyInKeepAspectRatio) {
  Settings gui, console;
  ApplyDefaults(gui, false);
  // Passing true picks the console variant, where keepAspectRatio defaults to 0.
  ApplyDefaults(console, true);
  EXPECT_EQ(gui.Transform.resize.keepAspectRatio, 1);
  EXPECT_EQ(console.Transform.resize.keepAspectRatio, 0);
  EXPECT_EQ(gui.General.cfg, 19);
  EXPECT_NE(gui.Advanced.customTimestamp, 0);
  EXPECT_EQ(gui.Window.x, 100);
  EXPECT_EQ(gui.Window.y, 100);
}

TEST(ApplyDefaults, CentresTheWindowOnALargeEnoughDesktop) {
  struct Case { DesktopSize desktop; int x, y; };
  // These numbers fit a 510 by 260 window centred on each axis separately: (1920-510)/2 = 705 and
  // (1080-260)/2 = 410. An axis no larger than the window keeps 100, so a 400 wide desktop keeps x
  // at 100 while its 1000 height gives y = 370.
  const Case cases[] = {
      {{1920, 1080}, 705, 410},
      {{511, 261}, 0, 0},
      {{510, 260}, 100, 100},
      {{400, 1000}, 100, 370},
  };
  for (const Case& c : cases) {
    Settings s;
    ApplyDefaults(s, false, c.desktop);
    EXPECT_EQ(s.Window.x, c.x) << c.desktop.width;
    EXPECT_EQ(s.Window.y, c.y) << c.desktop.height;
  }
}

}  // namespace
}  // namespace kelvaro
