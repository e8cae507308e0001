/*
 * Decides from the display-related environment values the caller passes in whether a window can
 * open, and which toolkit platforms to try in which order. An explicit platform list wins
 * outright; otherwise Wayland and then X11 are offered as their variables allow. PlatformKey and
 * IsPluginFileFor then match an entry to its plugin file name.
 */
#include "desktop/display_check.h"

namespace kelvaro::desktop {

namespace {

// A null pointer and an empty string both count as an unset variable.
bool given(const char* value) { return value != nullptr && value[0] != '\0'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string MissingDisplay(const char* qtPlatform, const char* x11Display,
                           const char* waylandDisplay) {
  // A platform chosen by name (offscreen, vnc, ...) brings its own display.
  if (given(qtPlatform) || given(x11Display) || given(waylandDisplay)) return {};
  return "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

std::vector<std::string> PlatformCandidates(const char* qtPlatform, const char* x11Display,
                                            const char* waylandDisplay, const char* sessionType) {
  std::vector<std::string> candidates;
  if (given(qtPlatform)) {
    std::string_view list(qtPlatform);
    while (!list.empty()) {
      const size_t end = list.find(';');
      // For the last entry end is npos, and substr(0, npos) takes the rest; "xcb; ;wayland" yields
      // "xcb" and "wayland", the blank middle entry dropped.
      const std::string_view entry = trimmed(list.substr(0, end));
      // An entry such as ":opt" has an empty key and is left out.
      if (!entry.empty() && !PlatformKey(entry).empty()) candidates.emplace_back(entry);
      if (end == std::string_view::npos) break;
      list.remove_prefix(end + 1);
    }
    // Once qtPlatform is set the other variables are not looked at, even when every listed entry
    // was dropped.
    return candidates;
  }
  if (given(waylandDisplay) || (given(sessionType) && std::string_view(sessionType) == "wayland")) {
    candidates.emplace_back("wayland");
  }
  if (given(x11Display)) candidates.emplace_back("xcb");
  return candidates;
}

std::string_view PlatformKey(std::string_view entry) {
  return trimmed(entry.substr(0, entry.find(':')));
}

bool IsPluginFileFor(std::string_view key, std::string_view fileName) {
  if (key.empty() || !fileName.starts_with("libq") || !fileName.ends_with(".so")) return false;
  // Cuts the four characters of "libq" and the three of ".so": "libqxcb.so" (10 characters) gives
  // substr(4, 3) = "xcb".
  const std::string_view stem = fileName.substr(4, fileName.size() - 7);
  // Any key starting with "wayland" accepts every "libqwayland*.so" file, whatever follows in the
  // stem.
  if (key.starts_with("wayland")) return stem.starts_with("wayland");
  return stem == key;
}

}  // namespace kelvaro::desktop
