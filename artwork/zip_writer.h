#pragma once
// Writes a zip archive of in-memory entries, the same bytes for the same
// entries (fixed time stamps).
#include <string>
#include <vector>

namespace kelvaro::artwork {

struct ZipEntry {
  std::string name;
  std::string data;
};

// False with a message in error when the archive cannot be written.
bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries, std::string& error);

}  // namespace kelvaro::artwork
