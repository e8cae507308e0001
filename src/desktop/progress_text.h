#pragma once
// The texts of the progress dialog that are worked out rather than looked up:
// the remaining time and a path shortened to fit the dialog's file line.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kelvaro::desktop {

// "HH:MM:SS", with "Nd:" in front from one day on; below one second (and for
// a negative value) "00:00:00". 3 723 000 ms gives "01:02:03".
std::string FormatDuration(int64_t ms);

// A text longer than maxChars characters becomes its first and last
// (maxChars - 3) / 2 characters around "..."; any other text is returned as
// it is. Characters are code points, never parts of one.
std::string ShortenPath(std::string_view text, int maxChars);

// The width of the dialog's file line, in pixels.
inline constexpr int kFileLineWidth = 280;

// Pixel width of a text in the dialog's font; 0 or less when it cannot be
// measured.
using TextWidth = std::function<int(std::string_view text)>;

// The width of the sample text "abc123:\-" divided by its 9 characters; 7
// when it cannot be measured.
int AverageCharWidth(const TextWidth& measure);

// The file line for path: shortened to the characters that fit the line when
// path at averageWidth pixels a character is wider than the line.
std::string FileLineText(std::string_view path, int averageWidth);

}  // namespace kelvaro::desktop
