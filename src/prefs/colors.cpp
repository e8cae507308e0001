/*
 * Turns an RRGGBB colour text into the name the preferences window shows, taking the localized
 * name from a fixed table of named colours and otherwise a localized generic label.
 */
#include "prefs/colors.h"

#include "text/ascii.h"

namespace kelvaro::prefs {

namespace {

struct NamedColor {
  std::string_view rgb;
  std::string_view key;  // in the "Preferences" group; the English name equals it
};

constexpr NamedColor kColorNames[] = {
    {"000000", "Black"},  {"C0C0C0", "Silver"}, {"808080", "Gray"},   {"FFFFFF", "White"},
    {"800000", "Maroon"}, {"FF0000", "Red"},    {"800080", "Purple"}, {"FF00FF", "Fuchsia"},
    {"008000", "Green"},  {"00FF00", "Lime"},   {"808000", "Olive"},  {"FFFF00", "Yellow"},
    {"000080", "Navy"},   {"0000FF", "Blue"},   {"008080", "Teal"},   {"00FFFF", "Aqua"},
    {"FF8000", "Orange"}, {"804000", "Brown"},  {"8000FF", "Violet"},
};

}  // namespace

std::string ColorName(text::StringTable& strings, std::string_view colorText) {
  // Upper-casing first lets "ff8000" match the table's "FF8000"; the fallback shows the same
  // upper-cased text, as in "Color #1A2B3C".
  const std::string upper = text::AsciiUpper(colorText);
  for (const NamedColor& c : kColorNames) {
    if (upper == c.rgb) return strings.LocalizedString("Preferences", c.key);
  }
  return strings.LocalizedString("Preferences", "Color") + " #" + upper;
}

}  // namespace kelvaro::prefs
