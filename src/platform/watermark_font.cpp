#include "platform/watermark_font.h"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/c_handle.h"
#include "platform/text_lock.h"

namespace kelvaro::platform {
namespace {

using Pattern = CHandle<FcPattern, FcPatternDestroy>;

// fontconfig itself compares family names without regard to letter case or
// blanks, so "liberation sans" and "LiberationSans" name the same family.
bool sameFamily(const char* a, const char* b) {
  auto next = [](const char*& p) {
    while (*p == ' ') ++p;
    char c = *p;
    if (c) ++p;
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  };
  for (;;) {
    char ca = next(a);
    char cb = next(b);
    if (ca != cb) return false;
    if (!ca) return true;
  }
}

// After substitution the pattern lists the asked family followed by what
// the configuration offers for it. The asked name and its metric-compatible
// aliases keep the strong binding; generic fallbacks are bound weakly.
std::vector<std::string> acceptableFamilies(const FcPattern* substituted) {
  std::vector<std::string> families;
  FcValue value;
  FcValueBinding binding;
  for (int i = 0; FcPatternGetWithBinding(substituted, FC_FAMILY, i, &value, &binding) ==
                  FcResultMatch;
       ++i) {
    if (value.type == FcTypeString && binding != FcValueBindingWeak) {
      families.emplace_back(reinterpret_cast<const char*>(value.u.s));
    }
  }
  return families;
}

}  // namespace

std::unique_ptr<WatermarkFont> LoadWatermarkFont(const std::string& face, int points, bool bold,
                                                 bool italic, bool underline, bool strikeOut) {
  if (face.empty() || points < 1 || points > kMaxWatermarkFontPoints) return nullptr;
  std::lock_guard<std::mutex> lock(TextLock());

  Pattern pattern(FcPatternCreate());
  if (!pattern) return nullptr;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return nullptr;
  FcDefaultSubstitute(pattern.get());

  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match || result != FcResultMatch) return nullptr;

  const std::vector<std::string> acceptable = acceptableFamilies(pattern.get());
  FcChar8* matched = nullptr;
  for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &matched) == FcResultMatch; ++i) {
    const char* family = reinterpret_cast<const char*>(matched);
    for (const std::string& wanted : acceptable) {
      if (!sameFamily(family, wanted.c_str())) continue;
      auto font = std::make_unique<WatermarkFont>();
      font->face = face;
      font->family = family;
      font->points = points;
      // A point is 1/72 inch; the pictures are drawn at 96 dots per inch.
      font->pixelSize = static_cast<int>(std::lround(points * 96.0 / 72.0));
      font->bold = bold;
      font->italic = italic;
      font->underline = underline;
      font->strikeOut = strikeOut;
      return font;
    }
  }
  return nullptr;
}

}  // namespace kelvaro::platform
