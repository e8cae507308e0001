#pragma once
// Whether the toolkit has a display to open windows on. Without one it
// would abort the process; the program says so and ends instead.
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro::desktop {

// Empty when a window can open with these environment values (null for an
// unset variable); otherwise the reason, for one line on standard error.
std::string MissingDisplay(const char* qtPlatform, const char* x11Display,
                           const char* waylandDisplay);

// The toolkit platforms to try, in order, each written as QT_QPA_PLATFORM
// writes one ("xcb", "wayland", "offscreen", options after a colon): the
// entries QT_QPA_PLATFORM lists (";" between them) when it is set; else
// Wayland where WAYLAND_DISPLAY is set or the session is a Wayland one
// (XDG_SESSION_TYPE), then X11 where DISPLAY is set. Empty when there is
// none (MissingDisplay then says why).
std::vector<std::string> PlatformCandidates(const char* qtPlatform, const char* x11Display,
                                            const char* waylandDisplay, const char* sessionType);

// The platform's name without its options: "xcb:display=:1" -> "xcb".
std::string_view PlatformKey(std::string_view entry);

// How the toolkit's plugin for a platform is named: "libq<key>.so", and any
// "libqwayland*.so" for the Wayland platforms.
bool IsPluginFileFor(std::string_view key, std::string_view fileName);

}  // namespace kelvaro::desktop
