#pragma once
// Profile files: INI files whose "CLI" section holds long option names as
// keys, applied over the settings where the command line names them.
#include <string>

#include "settings/settings.h"

namespace kelvaro::cli {

// Applies the keys of the file's first "CLI" section in file order; keys
// that are no settings option are skipped. The file may be a stream (a
// pipe, /dev/stdin), read up to the INI size bound. False, with settings
// untouched, when path is empty, is a folder, or the file cannot be read or
// is too large; true otherwise, also when the file has no such section.
bool LoadProfile(const std::string& path, Settings& settings);

}  // namespace kelvaro::cli
