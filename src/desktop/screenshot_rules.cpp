/*
 * Computes the screenshot mode's values: the output folder, checked to exist, a fixed three-file
 * sample list, the thumbnail height at a fixed width, where to park the pointer, and where the web
 * address text starts. Each function stands alone and keeps no state.
 */
#include "desktop/screenshot_rules.h"

#include <cmath>

#include "platform/path_checks.h"

namespace kelvaro::desktop {

std::optional<std::string> ScreenshotFolder(std::string_view given,
                                            const std::string& programFolder) {
  std::string folder = given.empty() ? programFolder : std::string(given);
  if (folder.empty()) return std::nullopt;
  // The slash is added before the existence check, so the returned folder ends with "/" and can be
  // joined directly with a file name.
  if (folder.back() != '/') folder += '/';
  if (!platform::IsFolder(folder)) return std::nullopt;
  return folder;
}

std::vector<engine::BatchFile> SampleInputFiles(std::span<const std::string> inputFormats,
                                                size_t pick) {
  // A pick past the end, which includes any pick on an empty list, falls back to jpg.
  const std::string extension = pick < inputFormats.size() ? inputFormats[pick] : "jpg";
  return {{"/images/vistrane." + extension, "", ""},
          {"/images/harbour." + extension, "", ""},
          {"/images/2026/june/market." + extension, "/images/", "2026/june/"}};
}

int ThumbnailHeight(int width, int height) {
  if (width <= 0 || height <= 0) return 1;
  const float ratio = static_cast<float>(width) / static_cast<float>(height);
  // For 1920 x 1080 the ratio is about 1.778, and 180 / 1.778 = 101.25 rounds to 101.
  const long rounded = std::lround(static_cast<float>(kThumbnailWidth) / ratio);
  return rounded < 1 ? 1 : static_cast<int>(rounded);
}

TextOrigin PointerAwayFrom(const int frame[4], const int screen[4]) {
  const int left = screen[0], top = screen[1];
  // Right and bottom are the last pixels inside the screen, so the chosen corner lies on the
  // screen.
  const int right = screen[0] + screen[2] - 1, bottom = screen[1] + screen[3] - 1;
  const int centreX = frame[0] + frame[2] / 2, centreY = frame[1] + frame[3] / 2;
  // The corner on the far side of the frame's centre, in each direction.
  const int x = centreX - left >= right - centreX ? left : right;
  const int y = centreY - top >= bottom - centreY ? top : bottom;
  return {x, y};
}

TextOrigin AddressTextOrigin(int pictureWidth, int pictureHeight, int textWidth) {
  // A 510-pixel-wide picture with 100-pixel text gives x = 375.
  return {pictureWidth - textWidth - 35, pictureHeight - 26};
}

}  // namespace kelvaro::desktop
