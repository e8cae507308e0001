/*
 * Converts between paths kept as raw bytes and their text forms: file addresses, typed lines,
 * pasted text and clipboard data. Incoming text is split line by line and read by FileUrlPath or
 * TypedPath. Outgoing paths become a plain line, or a percent-escaped address when the plain line
 * could not carry them. Decoding works byte for byte, so no UTF-8 check is made on the way in.
 */
#include "desktop/path_text.h"

#include "text/ascii.h"
#include "text/unicode.h"

namespace kelvaro::desktop {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes to their bytes; a "%" without two hex digits stays itself.
std::string percentDecoded(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Two characters must follow the "%", so "%4" at the end stays as it is, while "a%20b" gives
    // "a b".
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    bytes += text[i];
  }
  return bytes;
}

bool keptInUrl(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
}

// Each line of text without its line end ("\n", "\r\n" or a lone "\r").
template <typename Take>
void forEachLine(std::string_view text, Take take) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    take(text.substr(start, end - start));
    // "\r\n" counts as one line end and a lone "\r" as one. "a\n\nb" gives "a", "" and "b", while
    // a final line end adds no empty line.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
      ++end;
    }
    start = end + 1;
  }
}

}  // namespace

std::optional<std::string> FileUrlPath(std::string_view url) {
  // The scheme is compared without case, so "FILE:" is accepted.
  if (url.size() < 5 || text::AsciiLower(url.substr(0, 5)) != "file:") return std::nullopt;
  std::string_view rest = url.substr(5);
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string host = text::AsciiLower(rest.substr(0, slash));
    if (!host.empty() && host != "localhost") return std::nullopt;
    rest.remove_prefix(slash);
  }
  // A relative address such as "file:a.jpg" is refused.
  if (!rest.starts_with('/')) return std::nullopt;
  return percentDecoded(rest);
}

std::string FileUrl(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char byte : path) {
    const auto c = static_cast<unsigned char>(byte);
    if (keptInUrl(c)) {
      url += byte;
    } else {
      url += '%';
      // The high four bits come first, so a blank becomes "%20".
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

std::vector<std::string> PathsFromUriList(std::string_view uriList) {
  std::vector<std::string> paths;
  forEachLine(uriList, [&paths](std::string_view line) {
    line = text::TrimBlanks(line);
    if (line.empty() || line.starts_with('#')) return;
    if (std::optional<std::string> path = FileUrlPath(line)) paths.push_back(std::move(*path));
  });
  return paths;
}

std::string TypedPath(std::string_view line, std::string_view home) {
  const std::string_view trimmed = text::TrimBlanks(line);
  if (std::optional<std::string> path = FileUrlPath(trimmed)) return *path;
  // "~user" is not expanded and stays as typed, and nothing is expanded when home is empty.
  if (!home.empty() && (trimmed == "~" || trimmed.starts_with("~/"))) {
    std::string expanded(home);
    while (expanded.size() > 1 && expanded.ends_with('/')) expanded.pop_back();
    expanded += trimmed.substr(1);
    return expanded;
  }
  return std::string(trimmed);
}

std::vector<std::string> PathsFromText(std::string_view text, std::string_view home) {
  std::vector<std::string> paths;
  forEachLine(text, [&](std::string_view line) {
    std::string path = TypedPath(line, home);
    // A line that is blank once trimmed gives an empty path and is dropped.
    if (!path.empty()) paths.push_back(std::move(path));
  });
  return paths;
}

ClipboardPaths PathsForClipboard(const std::vector<std::string>& paths) {
  ClipboardPaths clip;
  for (const std::string& path : paths) {
    // A line break in a name would split it across lines of the text, so such a name, like one
    // that is not UTF-8, goes as its address. The uri-list ends each address with "\r\n".
    const bool plain = text::IsValidUtf8(path) && path.find_first_of("\r\n") == std::string::npos;
    clip.text += plain ? path : FileUrl(path);
    clip.text += '\n';
    clip.uriList += FileUrl(path);
    clip.uriList += "\r\n";
  }
  return clip;
}

}  // namespace kelvaro::desktop
