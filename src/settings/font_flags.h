#pragma once
// What the watermark's font style and effect codes mean for the font that
// draws the text.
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

}  // namespace kelvaro
