#include "settings/font_flags.h"

namespace kelvaro {

FontStyle FontStyleFlags(int code) {
  switch (code) {
    case 1: return {true, false};
    case 2: return {false, true};
    case 3: return {true, true};
    default: return {};
  }
}

FontEffect FontEffectFlags(int code) {
  switch (code) {
    case 1: return {true, false};
    case 2: return {false, true};
    default: return {};
  }
}

std::unique_ptr<platform::WatermarkFont> LoadWatermarkFont(const WatermarkSettings& watermark) {
  const FontStyle style = FontStyleFlags(watermark.fontStyle);
  const FontEffect effect = FontEffectFlags(watermark.fontEffect);
  return platform::LoadWatermarkFont(watermark.font, watermark.fontSize, style.bold, style.italic,
                                     effect.underline, effect.strikeOut);
}

}  // namespace kelvaro
