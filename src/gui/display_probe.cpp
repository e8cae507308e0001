/*
 * Picks the first candidate window platform that can be used, before the toolkit starts. Each
 * candidate needs its plugin file in one of the toolkit's plugin folders. For xcb and Wayland, the
 * client library is also loaded at run time, and a display connection is opened and closed again.
 * The reason each candidate fails is gathered into one line, which is returned when none works.
 */
#include "gui/display_probe.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <QtCore/QLibraryInfo>

#include "desktop/display_check.h"

namespace kelvaro::gui {

namespace {

namespace fs = std::filesystem;

// The folders the toolkit looks for platform plugins in.
std::vector<std::string> pluginFolders() {
  std::vector<std::string> folders;
  // Splits a colon-separated list, skips empty items and appends below to each item; "/a::/b" with
  // "/platforms" gives /a/platforms and /b/platforms.
  const auto addList = [&folders](const char* list, const char* below) {
    if (!list) return;
    std::string_view rest(list);
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      const std::string_view item = rest.substr(0, colon);
      if (!item.empty()) folders.push_back(std::string(item) + below);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  };
  // Search order: the platform-plugin path as given, then the general plugin paths and the
  // toolkit's own folder, each with /platforms added.
  addList(std::getenv("QT_QPA_PLATFORM_PLUGIN_PATH"), "");
  addList(std::getenv("QT_PLUGIN_PATH"), "/platforms");
  folders.push_back(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms");
  return folders;
}

bool pluginInstalled(std::string_view key) {
  for (const std::string& folder : pluginFolders()) {
    std::error_code error;
    // A folder that is missing or unreadable sets error and is passed over instead of throwing.
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
      if (desktop::IsPluginFileFor(key, it->path().filename().string())) return true;
    }
  }
  return false;
}

// The client libraries are opened here rather than linked: the toolkit's
// plugin loads the same ones when the platform is used.
template <typename Function>
Function symbol(void* library, const char* name) {
  // A library that did not open gives null for every symbol, so callers check only the functions.
  return library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

bool x11Opens(std::string& why) {
  void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  const auto connect = symbol<Connect>(xcb, "xcb_connect");
  const auto hasError = symbol<HasError>(xcb, "xcb_connection_has_error");
  const auto disconnect = symbol<Disconnect>(xcb, "xcb_disconnect");
  if (!connect || !hasError || !disconnect) {
    why = "the X11 client library libxcb cannot be loaded";
    return false;
  }
  // A null name makes xcb read DISPLAY. A failed connect still returns a connection in an error
  // state, hence the second check.
  void* connection = connect(nullptr, nullptr);
  const bool opened = connection && hasError(connection) == 0;
  if (connection) disconnect(connection);
  if (!opened) {
    const char* display = std::getenv("DISPLAY");
    why = std::string("the X11 display ") + (display && *display ? display : "(none)") +
          " cannot be opened";
  }
  return opened;
}

bool waylandOpens(std::string& why) {
  void* wayland = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
  using Connect = void* (*)(const char*);
  using Disconnect = void (*)(void*);
  const auto connect = symbol<Connect>(wayland, "wl_display_connect");
  const auto disconnect = symbol<Disconnect>(wayland, "wl_display_disconnect");
  if (!connect || !disconnect) {
    why = "the Wayland client library cannot be loaded";
    return false;
  }
  // A null name makes libwayland read WAYLAND_DISPLAY, which defaults to wayland-0; the message
  // repeats that default when the variable is unset.
  void* display = connect(nullptr);
  if (display) {
    disconnect(display);
    return true;
  }
  const char* name = std::getenv("WAYLAND_DISPLAY");
  why = std::string("no Wayland compositor answers at ") + (name && *name ? name : "wayland-0");
  return false;
}

}  // namespace

PlatformChoice ChooseWindowPlatform(const std::vector<std::string>& candidates) {
  PlatformChoice choice;
  for (const std::string& candidate : candidates) {
    const std::string key(desktop::PlatformKey(candidate));
    std::string why;
    bool opens = false;
    if (!pluginInstalled(key)) {
      why = "the toolkit's plugin for " + key + " is not installed";
    } else if (key == "xcb") {
      opens = x11Opens(why);
    } else if (key.starts_with("wayland")) {
      opens = waylandOpens(why);
    } else {
      opens = true;
    }
    if (opens) {
      choice.platform = candidate;
      choice.failure.clear();
      return choice;
    }
    // Reasons are joined with "; ", for example "xcb: ...; wayland: ...".
    choice.failure += (choice.failure.empty() ? "" : "; ") + key + ": " + why;
  }
  // Reached only when no candidate opens; an empty candidate list gives empty parentheses.
  choice.failure = "no display can be opened for the window (" + choice.failure + ")";
  return choice;
}

}  // namespace kelvaro::gui
