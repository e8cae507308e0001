/*
 * Works out the progress dialog's computed texts: a duration as clock text, and a path shortened
 * around "..." by code points. An average character width comes from one measured sample, and
 * FileLineText then uses it to judge whether a path fits the file line.
 */
#include "desktop/progress_text.h"

#include <cstdio>

#include "text/unicode.h"

namespace kelvaro::desktop {

namespace {

constexpr std::string_view kSampleText = "abc123:\\-";
constexpr int kSampleLength = 9;
constexpr int kUnmeasuredCharWidth = 7;

std::string twoDigits(int64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
  return text;
}

}  // namespace

std::string FormatDuration(int64_t ms) {
  // Anything under one second counts as zero, negatives included, so no minus sign ever appears.
  const int64_t seconds = ms < 1000 ? 0 : ms / 1000;
  const int64_t days = seconds / 86400;
  std::string text = days > 0 ? std::to_string(days) + "d:" : std::string();
  // Hours wrap at 24 once days show: 90 000 000 ms is 90 000 s, which gives "1d:01:00:00".
  return text + twoDigits(seconds / 3600 % 24) + ":" + twoDigits(seconds / 60 % 60) + ":" +
         twoDigits(seconds % 60);
}

std::string ShortenPath(std::string_view text, int maxChars) {
  const std::u32string chars = text::DecodeUtf8(text);
  if (chars.empty() || chars.size() <= static_cast<size_t>(std::max(maxChars, 0))) {
    return std::string(text);
  }
  // With maxChars 11, keep is 4, so a 20-character path becomes 4 + "..." + 4 = 11 characters;
  // below 5, keep is 0 and only "..." remains.
  const size_t keep = static_cast<size_t>(std::max((maxChars - 3) / 2, 0));
  return text::EncodeUtf8(chars.substr(0, keep)) + "..." +
         text::EncodeUtf8(chars.substr(chars.size() - keep));
}

int AverageCharWidth(const TextWidth& measure) {
  const int width = measure ? measure(kSampleText) : 0;
  // Integer division: a 62-pixel sample gives 6; a width under 9, or no measure at all, falls back
  // to 7.
  const int average = width / kSampleLength;
  return average > 0 ? average : kUnmeasuredCharWidth;
}

std::string FileLineText(std::string_view path, int averageWidth) {
  const size_t length = text::DecodeUtf8(path).size();
  // A width of 0 or less keeps the path whole and avoids dividing by zero. At width 7, up to 40
  // code points (280 pixels) fit; a 41-point path is cut to 18, "...", 18.
  if (averageWidth <= 0 || length * static_cast<size_t>(averageWidth) <= kFileLineWidth) {
    return std::string(path);
  }
  return ShortenPath(path, kFileLineWidth / averageWidth);
}

}  // namespace kelvaro::desktop
