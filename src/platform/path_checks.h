#pragma once
// What stands at a path, as the front ends and the engine ask it before they
// use one. Links are followed; a path that cannot be examined (missing,
// dangling link, no permission on a folder above it) is none of these.
#include <string>

namespace kelvaro::platform {

// A folder, or a link to one.
bool IsFolder(const std::string& path);

// A regular file of any size, or a link to one.
bool IsRegularFile(const std::string& path);

// A regular file (or a link to one) that holds at least one byte.
bool IsNonEmptyRegularFile(const std::string& path);

}  // namespace kelvaro::platform
