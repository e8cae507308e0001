// Reading values out of a theme's "theme.cfg": a small INI-like text with
// CR LF line ends whose lookup rules are kept exactly, quirks included (a key
// is a line prefix; the last line counts only when it ends with CR LF).
#include <algorithm>
#include <cctype>
#include <string>

#include "desktop/themes.h"

namespace kelvaro::desktop {

namespace {

bool sameLetter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Position of the first match of needle at or after from, ignoring letter case.
std::string_view::size_type findNoCase(std::string_view text, std::string_view needle,
                                       std::string_view::size_type from) {
  if (from > text.size()) return std::string_view::npos;
  const auto hit = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                               needle.begin(), needle.end(), sameLetter);
  if (hit == text.end() && !needle.empty()) return std::string_view::npos;
  return static_cast<std::string_view::size_type>(hit - text.begin());
}

std::string_view trimmed(std::string_view value, char c) {
  while (!value.empty() && value.front() == c) value.remove_prefix(1);
  while (!value.empty() && value.back() == c) value.remove_suffix(1);
  return value;
}

}  // namespace

std::string ReadThemeValue(std::string_view text, std::string_view section, std::string_view key) {
  constexpr auto npos = std::string_view::npos;
  const std::string header = "[" + std::string(section) + "]";
  const auto headerAt = findNoCase(text, header, 0);
  if (headerAt == npos) return {};
  auto sectionEnd = text.find('[', headerAt + 1);
  if (sectionEnd == npos) sectionEnd = text.size();

  const std::string lineStart = "\r\n" + std::string(key);
  const auto keyAt = findNoCase(text, lineStart, headerAt);
  if (keyAt == npos || keyAt <= headerAt || keyAt >= sectionEnd) return {};

  const auto lineEnd = text.find("\r\n", keyAt + 2);
  if (lineEnd == npos) return {};
  const std::string_view line = text.substr(keyAt, lineEnd - keyAt);

  const auto firstEquals = line.find('=');
  if (firstEquals == npos) return {};
  std::string_view value = line.substr(firstEquals + 1);
  value = value.substr(0, value.find('='));
  for (char c : {' ', '\t', '\r', '\n'}) value = trimmed(value, c);
  return std::string(value);
}

}  // namespace kelvaro::desktop
