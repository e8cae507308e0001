#pragma once
// The recent output folders that the configuration file carries in
// File.recentOutFolders: TAB-separated, most recent first, at most
// Advanced.outFoldersNumber of them.
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace kelvaro {

// Entry index (from 0): that TAB-separated field, blanks trimmed; empty when
// the list has no such field.
std::string recentOutputFolder(const Settings& settings, size_t index);

// Puts folder at the head of the list, followed by at most
// Advanced.outFoldersNumber - 1 older entries in their order; an entry equal
// to folder is dropped. Folders are compared exactly, letter case included. False, with the
// list unchanged, for an empty folder and for one whose name holds a TAB or
// a line break, which the list and its one-line INI value cannot carry.
bool pushRecentOutputFolder(Settings& settings, std::string_view folder);

}  // namespace kelvaro
