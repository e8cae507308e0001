#pragma once
// Making the names in a folder durable.
#include <string>

namespace kelvaro::platform {

// Forces the folder that holds path (a file or a folder below it; a bare
// name is in the working folder) to the device, so that what was named,
// renamed or removed in it keeps that state through a power cut: syncing a
// file does not make its name durable. False only when the device reports
// that it failed (EIO, ENOSPC, EDQUOT); a folder this process cannot open
// for it, or a file system that keeps no folder syncs, counts as synced,
// since nothing more can be done there. Asks for no memory: it comes after
// a name was given, where an allocation failing would leave a named file
// its caller could no longer account for.
bool SyncFolderOf(const std::string& path) noexcept;

}  // namespace kelvaro::platform
