/*
 * Turns the watermark's style and effect codes into bold, italic, underline and strike-out flags.
 * It hands these, with the font name and size, to the platform's font loader.
 */
#include "settings/font_flags.h"

namespace kelvaro {

StyleFlags FontStyleFlags(FontStyle style) {
  switch (style) {
    case FontStyle::Bold: return {true, false};
    case FontStyle::Italic: return {false, true};
    case FontStyle::BoldItalic: return {true, true};
    // Regular, and any value outside the listed enumerators, leaves both flags false.
    default: return {};
  }
}

EffectFlags FontEffectFlags(FontEffect effect) {
  switch (effect) {
    case FontEffect::Underline: return {true, false};
    case FontEffect::Strikethrough: return {false, true};
    default: return {};
  }
}

std::unique_ptr<platform::WatermarkFont> LoadWatermarkFont(const WatermarkSettings& watermark) {
  const StyleFlags style = FontStyleFlags(watermark.fontStyle);
  const EffectFlags effect = FontEffectFlags(watermark.fontEffect);
  return platform::LoadWatermarkFont(watermark.font, watermark.fontSize, style.bold, style.italic,
                                     effect.underline, effect.strikeOut);
}

}  // namespace kelvaro
