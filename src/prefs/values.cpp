/*
 * Converts the text of preference fields to values and back. Gamma is kept as whole hundredths
 * between 1 and 999: GammaHundredths reads typed text, GammaHundredthsOf rounds and clamps a
 * float, and GammaText writes two decimals. The remaining helpers strip control characters from a
 * field and split or extend comma-separated lists.
 */
#include "prefs/values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "text/ascii.h"

namespace kelvaro::prefs {

namespace {

// Gamma in hundredths, so 1..999 stands for 0.01..9.99.
constexpr int kGammaMin = 1, kGammaMax = 999;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Leading spaces and tabs, then an optional sign; the sign tells negative.
std::string_view skipBlanksAndSign(std::string_view text, bool& negative) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  return text.substr(i);
}

}  // namespace

// Reads only the leading digits with at most one point and ignores what follows, so "  1.5x" gives
// 1.5 and 150. Text with no digits, such as "" or ".", fails to parse and becomes 0, which clamps
// to 1; "-2" gives -200, also clamped to 1.
int GammaHundredths(std::string_view text) {
  bool negative = false;
  const std::string_view number = skipBlanksAndSign(text, negative);
  // Only digits and a point make a number here; from_chars alone would
  // also take "inf", "nan" and exponents.
  size_t end = 0;
  bool point = false;
  while (end < number.size() && (isDigit(number[end]) || (number[end] == '.' && !point))) {
    point = point || number[end] == '.';
    ++end;
  }
  float value = 0;
  const auto result =
      std::from_chars(number.data(), number.data() + end, value, std::chars_format::fixed);
  // A number too large for a float is taken as 999, which still clamps to 999 hundredths.
  if (result.ec == std::errc::result_out_of_range) value = kGammaMax;
  else if (result.ec != std::errc()) value = 0;
  if (negative) value = -value;
  return GammaHundredthsOf(value);
}

// NaN returns the minimum. Clamping to plus or minus 100 before multiplying keeps the product
// inside int range for the cast; then 1.234 gives 123.4, rounded to 123.
int GammaHundredthsOf(float gamma) {
  if (std::isnan(gamma)) return kGammaMin;
  const float hundredths = std::round(std::clamp(gamma, -100.0f, 100.0f) * 100.0f);
  return static_cast<int>(std::clamp(hundredths, float{kGammaMin}, float{kGammaMax}));
}

// Clamps first, then writes the whole part and exactly two decimals: 5 gives "0.05", 150 gives
// "1.50", and 0 gives "0.01".
std::string GammaText(int hundredths) {
  hundredths = std::clamp(hundredths, kGammaMin, kGammaMax);
  std::string text = std::to_string(hundredths / 100);
  text += '.';
  text += static_cast<char>('0' + hundredths % 100 / 10);
  text += static_cast<char>('0' + hundredths % 10);
  return text;
}

// Drops tabs, carriage returns and line feeds wherever they appear, then passes the rest through
// TrimSpaces.
std::string CleanFieldText(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (c != '\t' && c != '\r' && c != '\n') kept += c;
  }
  return std::string(text::TrimSpaces(kept));
}

// The loop runs while start <= size, so the part after the last comma is read too. Parts are
// trimmed and empty ones dropped: "a, ,b," gives {"a", "b"}, and an empty list gives no parts.
std::vector<std::string> ListParts(std::string_view list) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    const std::string_view part = text::TrimSpaces(list.substr(start, comma - start));
    if (!part.empty()) parts.emplace_back(part);
    start = comma + 1;
  }
  return parts;
}

// Adds a comma only between items: "" with "red" gives "red", then "red" with "blue" gives
// "red,blue"; duplicates are not checked.
std::string AppendToList(std::string list, std::string_view item) {
  if (!list.empty()) list += ',';
  list += item;
  return list;
}

}  // namespace kelvaro::prefs
