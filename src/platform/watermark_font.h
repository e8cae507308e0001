#pragma once
// The font of a text watermark. A front end loads it before a run and frees
// it afterwards; the worker only reads it.
#include <memory>
#include <string>

namespace kelvaro::platform {

struct WatermarkFont {
  std::string face;    // the name the user asked for ("Arial")
  std::string family;  // the installed family that serves it ("Liberation Sans")
  int points = 0;
  int pixelSize = 0;  // em height in pixels at 96 dots per inch
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
};

// The largest size: its em square is as high as the largest picture cairo
// draws (32767 pixels), so no stamp in a larger font could ever be made.
inline constexpr int kMaxWatermarkFontPoints = 24575;

// Looks the face up through fontconfig. A face is accepted when the installed
// font that fontconfig picks carries that family name or one of its
// metric-compatible aliases ("Arial" is served by "Liberation Sans"); any
// weaker fallback, such as the generic sans-serif font, is refused. An empty
// face and a size outside 1 to kMaxWatermarkFontPoints are refused as well.
// nullptr when refused.
std::unique_ptr<WatermarkFont> LoadWatermarkFont(const std::string& face, int points, bool bold,
                                                 bool italic, bool underline, bool strikeOut);

}  // namespace kelvaro::platform
