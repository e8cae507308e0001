#pragma once
// Paths as they come in and go out as text: typed into the path field,
// pasted from the clipboard, dropped as file addresses, and copied from the
// list. A path is kept as the bytes of its name; a name that is no UTF-8
// travels as a file address, which carries every byte.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro::desktop {

// The path a local "file:" address names, its %XX escapes decoded byte for
// byte ("file:///a%20b.jpg", "file://localhost/a.jpg", "file:/a.jpg");
// nothing for another scheme or for a file on another host.
std::optional<std::string> FileUrlPath(std::string_view url);

// The "file://" address of a path: every byte but letters, digits, "/" and
// "-._~" escaped, so any name survives the trip.
std::string FileUrl(std::string_view path);

// The local paths of a "text/uri-list" (one address a line, "#" lines are
// comments); other addresses are passed over.
std::vector<std::string> PathsFromUriList(std::string_view uriList);

// What one typed line means: blanks around it dropped, a file address
// decoded, "~" and "~/..." taken from home.
std::string TypedPath(std::string_view line, std::string_view home);

// Pasted text: each line that is not blank is one path, as TypedPath reads it.
std::vector<std::string> PathsFromText(std::string_view text, std::string_view home);

// The list's paths for the clipboard: as plain text, a line each (a name
// that is no UTF-8 as its file address), and as a "text/uri-list".
struct ClipboardPaths {
  std::string text;
  std::string uriList;
};
ClipboardPaths PathsForClipboard(const std::vector<std::string>& paths);

}  // namespace kelvaro::desktop
