/*
 * Builds the defaults record, stamping the local clock and centring the window on a given desktop,
 * and converts colour text between RRGGBB digits and a packed integer with red in the low byte.
 * For six hex digits, FormatColor(ParseColor(t)) gives t back upper-cased.
 */
#include "settings/settings.h"

#include "platform/clock.h"

namespace kelvaro {

void ApplyDefaults(Settings& settings, bool consoleVariant, std::optional<DesktopSize> desktop) {
  // Reset first, so every field not set below keeps its initialiser.
  settings = Settings{};
  settings.General.cfg = 19;
  const auto now = static_cast<LocalDate>(platform::LocalNow());
  settings.General.updateDate = now;
  settings.Advanced.customTimestamp = now;
  settings.Transform.resize.keepAspectRatio = consoleVariant ? 0 : 1;
  // Nobody answers a question in a console run.
  if (consoleVariant) settings.Advanced.whenPsdExists = ExistingPsd::Replace;
  if (desktop) {
    const int defaultWidth = settings.Window.width;
    const int defaultHeight = settings.Window.height;
    // A 1920-wide desktop and 510-wide window give x = 705; a desktop no wider than the window
    // gives 100.
    settings.Window.x = desktop->width > defaultWidth ? (desktop->width - defaultWidth) / 2 : 100;
    settings.Window.y =
        desktop->height > defaultHeight ? (desktop->height - defaultHeight) / 2 : 100;
  }
}

namespace {

// A pair reads as hexadecimal up to its first non-hex character.
uint32_t hexPair(std::string_view pair) {
  uint32_t value = 0;
  for (char c : pair) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else break;
    // "1G" reads as 1, since G stops the loop.
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

}  // namespace

uint32_t ParseColor(std::string_view text) {
  // Any other length is black (0).
  if (text.size() != 6) return 0;
  return hexPair(text.substr(0, 2)) + hexPair(text.substr(2, 2)) * 256u +
         hexPair(text.substr(4, 2)) * 65536u;
}

uint32_t ParseColor(std::string_view text, uint8_t alpha) {
  // Alpha 128 adds 0x80000000 above the colour.
  return ParseColor(text) + static_cast<uint32_t>(alpha) * 16777216u;
}

std::string FormatColor(uint32_t color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(6, '0');
  for (int i = 0; i < 3; ++i) {
    // Channel i sits at bits 8i to 8i+7, so bits above 24 are never written.
    const uint32_t channel = (color >> (8 * i)) & 0xFFu;
    text[static_cast<size_t>(2 * i)] = kDigits[channel >> 4];
    text[static_cast<size_t>(2 * i + 1)] = kDigits[channel & 0xFu];
  }
  return text;
}

}  // namespace kelvaro
