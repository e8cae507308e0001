#pragma once
// Profile files: INI files whose "CLI" section holds long option names as
// keys, applied over the settings where the command line names them.
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace kelvaro::cli {

// Applies the keys of the file's first "CLI" section in file order; keys
// that are no settings option are skipped. The file may be a stream (a
// pipe, /dev/stdin), read up to the INI size bound. False, with settings
// untouched, when path is empty, is a folder, or the file cannot be read or
// is too large; true otherwise, also when the file has no such section.
bool LoadProfile(const std::string& path, Settings& settings);

// How a console batch runs; set by "--recursive" and "--jobs=N" on the
// command line or in a profile, and never kept in the configuration.
struct BatchOptions {
  bool recursive = false;
  int jobs = 0;             // 0: as many as there are processors for the process
  bool jobsInvalid = false; // a value outside 1..64
};

// "--RECURSIVE" and "--JOBS=N" (upper-case names); false for any other.
bool ApplyBatchOption(std::string_view name, std::string_view value, BatchOptions& batch);

// The same as LoadProfile, also taking the file's batch keys.
bool LoadProfile(const std::string& path, Settings& settings, BatchOptions& batch);

}  // namespace kelvaro::cli
