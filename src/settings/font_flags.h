#pragma once
// The font of a text watermark as the settings choose it: the style and
// effect codes as the flags a font is made with, and the font itself.
#include <memory>

#include "platform/watermark_font.h"
#include "settings/settings.h"

namespace kelvaro {

struct FontStyle {
  bool bold = false;
  bool italic = false;
  bool operator==(const FontStyle&) const = default;
};
// 0 regular, 1 bold, 2 italic, 3 bold italic; any other code regular.
FontStyle FontStyleFlags(int code);

struct FontEffect {
  bool underline = false;
  bool strikeOut = false;
  bool operator==(const FontEffect&) const = default;
};
// 1 underline, 2 strike-out; any other code none.
FontEffect FontEffectFlags(int code);

// Watermark.font at Watermark.fontSize points with the style and effect of
// the settings; nullptr when it cannot be loaded.
std::unique_ptr<platform::WatermarkFont> LoadWatermarkFont(const WatermarkSettings& watermark);

}  // namespace kelvaro
