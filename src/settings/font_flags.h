#pragma once
// The font of a text watermark as the settings choose it: the style and
// effect codes as the flags a font is made with, and the font itself.
#include <memory>

#include "platform/watermark_font.h"
#include "settings/settings.h"

namespace kelvaro {

struct StyleFlags {
  bool bold = false;
  bool italic = false;
  bool operator==(const StyleFlags&) const = default;
};
// A code outside the list is regular.
StyleFlags FontStyleFlags(FontStyle style);

struct EffectFlags {
  bool underline = false;
  bool strikeOut = false;
  bool operator==(const EffectFlags&) const = default;
};
// A code outside the list is none.
EffectFlags FontEffectFlags(FontEffect effect);

// Watermark.font at Watermark.fontSize points with the style and effect of
// the settings; nullptr when it cannot be loaded.
std::unique_ptr<platform::WatermarkFont> LoadWatermarkFont(const WatermarkSettings& watermark);

}  // namespace kelvaro
