#pragma once
// Replacing a small file's contents so that a crash, a kill or a full disk
// leaves either the old file or the new one, never a part of either.
#include <string>
#include <string_view>

namespace kelvaro {

// Writes the bytes to a new file beside the target, syncs it and renames it
// over the target. A symbolic link is followed and the file it names is
// replaced, so the link stays. An existing file keeps its permission bits
// (and its owner where the process may keep it); a new one gets 0666 less the
// umask. False, with the target untouched and no new file left behind, when
// the target exists but is not a regular file or not writable by this user,
// or any step fails. On failure *failure, when given, takes the error number
// of the step that failed (EACCES for a target this user may not write,
// EISDIR for one that is no regular file).
bool ReplaceFileContents(const std::string& path, std::string_view bytes, int* failure = nullptr);

}  // namespace kelvaro
