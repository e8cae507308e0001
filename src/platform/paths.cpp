/*
 * Finds the executable's folder and name through the /proc/self/exe link, the working folder, and
 * the XDG config and state folders, each folder ending in "/".
 */
#include "platform/paths.h"

#include <cstdlib>
#include <filesystem>

#include <pwd.h>
#include <unistd.h>

namespace kelvaro::platform {

namespace {

std::string executablePath() {
  std::error_code ec;
  // The error_code turns a failed read into an empty path instead of an exception.
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::string withSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// $XDG_<kind>_HOME when it is an absolute path, else inBelowHome in the
// user's home folder.
std::string xdgFolder(const char* variable, const char* inBelowHome) {
  const char* xdg = std::getenv(variable);
  if (xdg && xdg[0] == '/') return withSlash(xdg);
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    // A HOME that is unset or relative falls back to the password entry's home folder.
    const passwd* entry = getpwuid(getuid());
    home = entry ? entry->pw_dir : nullptr;
  }
  if (!home || home[0] != '/') return {};
  return withSlash(std::string(home) + inBelowHome);
}

}  // namespace

std::string ProgramFolder() {
  const std::string exe = executablePath();
  const size_t slash = exe.rfind('/');
  // An empty executable path has no slash, so "./" is returned.
  return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

std::string WorkingFolder() {
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? std::string() : withSlash(here.string());
}

std::string ProgramFileStem() {
  const std::string exe = executablePath();
  // For a path with no slash, npos + 1 wraps to 0, so the whole path is taken.
  std::string name = exe.substr(exe.rfind('/') + 1);
  const size_t dot = name.rfind('.');
  // dot > 0 keeps ".hidden" whole; "kelvaro.bin" becomes "kelvaro".
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name.empty() ? std::string("kelvaro") : name;
}

std::string ApplicationDataFolder() { return xdgFolder("XDG_CONFIG_HOME", "/.config"); }

std::string StateFolder() { return xdgFolder("XDG_STATE_HOME", "/.local/state"); }

}  // namespace kelvaro::platform
