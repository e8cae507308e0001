// The text stamp: one line or a block of lines on a background box.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/drawing_bitmap.h"
#include "engine/naming.h"
#include "engine/watermark.h"
#include "text/ascii.h"

namespace kelvaro::engine {
namespace {

using platform::Canvas;
using platform::Color;
using platform::TextExtent;
using platform::TextMode;

constexpr std::string_view kLineBreak = "%eol%";
constexpr int kMinimumLineSide = 10;

uint8_t opacityOf(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

Color settingColor(const std::string& text, uint8_t alpha) {
  return platform::ColorFromValue(ParseColor(text, alpha));
}

int whole(double pixels) { return static_cast<int>(std::lround(pixels)); }

// A position or size worked out in 64 bits, held at the ends of int.
int clamped(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max()));
}

// The top of line i of a block.
int lineTop(int padding, size_t i, const TextBlock& block) {
  return clamped(padding + static_cast<int64_t>(i) * block.advance);
}

// Antialiased text is drawn on its own picture and laid over a separate
// background picture, each at its own opacity, so the glyph edges blend
// with the background instead of replacing it.
std::optional<Canvas> drawSmooth(const WatermarkSettings& w, const platform::WatermarkFont& font,
                                 const std::vector<std::string>& lines, const TextBlock& block) {
  const int padding = w.textPadding;
  auto background = Canvas::Create(block.width, block.height);
  auto text = Canvas::Create(block.width, block.height);
  auto result = Canvas::Create(block.width, block.height);
  if (!background || !text || !result) return std::nullopt;
  background->fill(settingColor(w.backColor, 255));
  const Color color = settingColor(w.fontColor, 255);
  if (lines.size() == 1) {
    text->drawText(font, padding, padding, lines[0], color, TextMode::Vector);
  } else {
    for (size_t i = 0; i < lines.size(); ++i) {
      const int lineWidth = whole(text->measureText(font, lines[i], TextMode::Vector).width);
      const int x = AlignLine(w.textAlignment, block.width, lineWidth, padding);
      text->drawText(font, x, lineTop(padding, i, block), lines[i], color, TextMode::Vector);
    }
  }
  result->drawImage(*background, 0, 0, opacityOf(w.backOpacity));
  result->drawImage(*text, 0, 0, opacityOf(w.textOpacity));
  return result;
}

// Plain text is drawn in its final colours and opacities straight away:
// the whole block takes the background, then each line goes on top.
std::optional<Canvas> drawPlain(const WatermarkSettings& w, const platform::WatermarkFont& font,
                                const std::vector<std::string>& lines, const TextBlock& block) {
  const int padding = w.textPadding;
  auto text = Canvas::Create(block.width, block.height);
  if (!text) return std::nullopt;
  const Color color = settingColor(w.fontColor, opacityOf(w.textOpacity));
  const Color back = settingColor(w.backColor, opacityOf(w.backOpacity));
  text->floodFill(1, 1, back);
  if (lines.size() == 1) {
    text->drawTextOnBackground(font, padding, padding, lines[0], color, back);
  } else {
    for (size_t i = 0; i < lines.size(); ++i) {
      const int lineWidth = whole(text->measureText(font, lines[i], TextMode::Raster).width);
      const int x = AlignLine(w.textAlignment, block.width, lineWidth, padding);
      text->drawTextOnBackground(font, x, lineTop(padding, i, block), lines[i], color, back);
    }
  }
  return text;
}

}  // namespace

std::vector<std::string> SplitWatermarkLines(std::string_view text) {
  const std::string lower = text::AsciiLower(text);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at = lower.find(kLineBreak); at != std::string::npos;
       at = lower.find(kLineBreak, start)) {
    lines.emplace_back(text.substr(start, at - start));
    start = at + kLineBreak.size();
  }
  lines.emplace_back(text.substr(start));
  return lines;
}

TextBlock LayoutTextBlock(std::span<const TextExtent> lines, int leading, int padding) {
  int64_t width = 0;
  int64_t height = 0;
  int64_t advance = 0;
  if (lines.size() == 1) {
    width = whole(lines[0].width);
    height = whole(lines[0].height);
  } else if (!lines.empty()) {
    int64_t lineHeight = kMinimumLineSide;
    width = kMinimumLineSide;
    for (const TextExtent& line : lines) {
      width = std::max<int64_t>(width, whole(line.width));
      lineHeight = std::max<int64_t>(lineHeight, whole(line.height));
    }
    advance = clamped(lineHeight + leading);
    height = lineHeight + static_cast<int64_t>(lines.size() - 1) * advance;
  }
  return {clamped(width + int64_t{2} * padding), clamped(height + int64_t{2} * padding),
          clamped(advance)};
}

int AlignLine(TextAlignment alignment, int blockWidth, int lineWidth, int padding) {
  switch (alignment) {
    case TextAlignment::Left:
      return padding;
    case TextAlignment::Center:
      return clamped(std::llround(static_cast<double>(int64_t{blockWidth} - lineWidth) / 2.0));
    case TextAlignment::Right:
      return clamped(int64_t{blockWidth} - lineWidth - padding);
    default:
      return 0;
  }
}

Bitmap RenderText(const WatermarkSettings& w, const Job& job, const platform::WatermarkFont* font) {
  if (!font) return nullptr;
  const std::vector<std::string> lines = SplitWatermarkLines(ExpandWatermarkText(w.text, job));

  auto probe = Canvas::Create(10, 10);
  if (!probe) return nullptr;
  std::vector<TextExtent> extents;
  for (const std::string& line : lines) {
    extents.push_back(probe->measureText(*font, line, TextMode::Raster));
  }
  probe.reset();
  const TextBlock block = LayoutTextBlock(extents, w.fontLeading, w.textPadding);
  // A font size or padding far beyond any picture would otherwise ask for
  // gigabytes of drawing space; such a stamp is bounded like a stamp file.
  // A negative padding or leading can leave nothing to draw.
  if (block.width < 1 || block.height < 1 ||
      int64_t{block.width} * block.height > platform::kMaxLoadedImagePixels) {
    return nullptr;
  }

  std::optional<Canvas> drawn = w.textAntialiasing == 1 ? drawSmooth(w, *font, lines, block)
                                                        : drawPlain(w, *font, lines, block);
  if (!drawn) return nullptr;
  return BitmapFromDrawing(*drawn);
}

}  // namespace kelvaro::engine
