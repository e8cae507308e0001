#pragma once
// The arithmetic of the screenshot mode ("-T FOLDER"): where the pictures
// go, the sample content, where the web address is drawn and how high the
// small copy is.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/batch_inputs.h"

namespace kelvaro::desktop {

inline constexpr const char* kScreenshotFile = "kelvaro1.jpg";
inline constexpr const char* kThumbnailFile = "kelvaro1x.jpg";
inline constexpr int kThumbnailWidth = 180;
inline constexpr int kScreenshotQuality = 90;  // libjpeg's 0 to 100 scale
inline constexpr int kScreenshotWindowX = 400;
inline constexpr int kScreenshotWindowY = 400;
inline constexpr int kScreenshotClientWidth = 510;
inline constexpr int kScreenshotSettleMs = 500;
inline constexpr const char* kScreenshotOutputFolder = "/converted/";

// The folder the pictures go to, ending with "/": the given one, or the
// program's folder when none is given. nullopt when it is not an existing
// folder (nothing is written then).
std::optional<std::string> ScreenshotFolder(std::string_view given,
                                            const std::string& programFolder);

// The sample list: three photos below "/images/", the first
// "/images/vistrane.", each with the extension at index pick of the input
// formats ("jpg" when there are none).
std::vector<engine::BatchFile> SampleInputFiles(std::span<const std::string> inputFormats,
                                                size_t pick);

// Height of the copy 180 pixels wide: 180 / (width / height), the ratio in
// single precision, rounded to the nearest whole number with halves away
// from zero; at least 1. 526 x 298 -> 102.
int ThumbnailHeight(int width, int height);

struct TextOrigin {
  int x = 0;
  int y = 0;
};

// Where the pointer goes before the window is photographed, so that no
// button shows it hovering and no tooltip opens: the corner of the screen
// (x, y, width, height) farthest from the window's frame, one pixel in.
TextOrigin PointerAwayFrom(const int frame[4], const int screen[4]);

// The top left corner of the web address drawn on the picture: 35 pixels
// from the right edge to the end of the text, 26 pixels above the bottom.
TextOrigin AddressTextOrigin(int pictureWidth, int pictureHeight, int textWidth);

}  // namespace kelvaro::desktop
