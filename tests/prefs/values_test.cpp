/*
 * These tests check the preference value helpers with tables: each test lists inputs with their
 * expected results and loops over them, streaming the input so that a failing case names itself.
 * Gamma is kept in hundredths, and three conversions are covered: typed text to hundredths,
 * hundredths back to text, and a stored float to hundredths. All three clamp to the range 1 to
 * 999. The remaining tests cover whitespace cleanup of typed fields, comma-separated lists, and
 * colour names looked up in the built string table.
 */
#include <gtest/gtest.h>


#include "prefs/colors.h"
#include "prefs/values.h"

namespace kelvaro::prefs {
namespace {

// Reading stops at the first character outside a plain decimal, so "1,5" and "1e3" both read as 1,
// giving 100. Text that yields no positive number, including empty text, "inf" and "nan", gives
// the floor 1. Anything above 9.99 gives 999. "1.005" expecting 101 shows that a third decimal
// rounds up rather than being cut off.
TEST(GammaText, ReadsADecimalInHundredthsClampedToTheSpinRange) {
  struct Case { const char* text; int hundredths; };
  const Case cases[] = {
      {"1.5", 150},  {"1.50", 150}, {"0.7", 70},  {" 2", 200},   {"1.005", 101},
      {"1,5", 100},  // a comma ends the number
      {"abc", 1},    {"", 1},       {"0", 1},     {"-3", 1},     {"12", 999},
      {"9.99", 999}, {".5", 50},    {"inf", 1},   {"nan", 1},    {"1e3", 100},
      {"99999999999999999999999999999999999999999999999", 999},
  };
  for (const Case& c : cases) EXPECT_EQ(GammaHundredths(c.text), c.hundredths) << c.text;
}

// Hundredths outside 1 to 999 are clamped before formatting: 0 shows as "0.01" and 1000 as "9.99".
// Small values keep a leading zero, so 7 becomes "0.07".
TEST(GammaText, ShowsTwoDecimals) {
  struct Case { int hundredths; const char* text; };
  const Case cases[] = {{150, "1.50"}, {1, "0.01"}, {999, "9.99"}, {100, "1.00"},
                        {7, "0.07"},   {0, "0.01"}, {1000, "9.99"}};
  for (const Case& c : cases) EXPECT_EQ(GammaText(c.hundredths), c.text) << c.hundredths;
}

// 0.004 is 0.4 hundredths, which falls below the floor and becomes 1. NaN and negative values also
// go to 1, while 50 and 1e30 go to 999.
TEST(GammaText, StoredGammaInHundredths) {
  struct Case { float gamma; int hundredths; };
  const Case cases[] = {{1.0f, 100}, {1.5f, 150}, {0.7f, 70}, {0.004f, 1},
                        {50.0f, 999}, {-2.0f, 1}, {__builtin_nanf(""), 1}, {1e30f, 999}};
  for (const Case& c : cases) EXPECT_EQ(GammaHundredthsOf(c.gamma), c.hundredths) << c.gamma;
}

// Tabs and line breaks are removed wherever they stand, but spaces are removed only at the ends,
// so the inner space in "a b" survives.
TEST(CleanFieldText, DropsTabsLineBreaksAndEndSpaces) {
  struct Case { const char* typed; const char* stored; };
  const Case cases[] = {
      {"%filename%.%ext% ", "%filename%.%ext%"},
      {"%file\tname%.%ext%", "%filename%.%ext%"},
      {"  a b  ", "a b"},
      {"line1\r\nline2", "line1line2"},
      // A space that only a tab kept from the end goes too.
      {"%filename%.%ext% \t", "%filename%.%ext%"},
      {"\t lead", "lead"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanFieldText(c.typed), c.stored) << c.typed;
}

// Doubled and trailing commas give empty parts, which are dropped. AppendToList adds a separating
// comma only when the list already has something in it.
TEST(ListParts, SplitsAtCommasTrimsAndSkipsEmptyParts) {
  EXPECT_EQ(ListParts("Arial, Tahoma ,Verdana"),
            (std::vector<std::string>{"Arial", "Tahoma", "Verdana"}));
  EXPECT_EQ(ListParts(""), std::vector<std::string>{});
  EXPECT_EQ(ListParts("A,,B,"), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(AppendToList("A,B", "C"), "A,B,C");
  EXPECT_EQ(AppendToList("", "C"), "C");
}

// Hex text is matched without regard to case. A colour with no name is spelled "Color #" followed
// by its text in upper case, and empty text leaves just "Color #".
TEST(ColorName, NamesTheTableColoursAndSpellsOutTheOthers) {
  text::StringTable strings = text::BuildStringTable();
  struct Case { const char* text; const char* name; };
  const Case cases[] = {
      {"FF8000", "Orange"}, {"ff8000", "Orange"},        {"000000", "Black"},
      {"8000FF", "Violet"}, {"C0C0C0", "Silver"},        {"123456", "Color #123456"},
      {"1a2b3c", "Color #1A2B3C"},                       {"", "Color #"},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorName(strings, c.text), c.name) << c.text;
}

}  // namespace
}  // namespace kelvaro::prefs
