#pragma once
// Folder trees deeper than a path can name, made and removed one folder at
// a time relative to the one above it.
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace support {

// A chain of folders below parent, each named by nameLength copies of a
// letter, made one at a time relative to the one before, so that the chain
// may grow beyond what a path can name; photos at its end. Returns the
// chain below parent, with "/".
inline std::string MakeDeepChain(const std::string& parent, size_t levels, size_t nameLength,
                                 const std::vector<std::string>& photosAtEnd) {
  int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY);
  std::string chain;
  for (size_t i = 0; i < levels && fd >= 0; ++i) {
    const std::string name(nameLength, static_cast<char>('a' + i % 26));
    ::mkdirat(fd, name.c_str(), 0755);
    ::fchmodat(fd, name.c_str(), 0755, 0);
    const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = next;
    chain += name + "/";
  }
  for (const std::string& photo : photosAtEnd) {
    const int file = ::openat(fd, photo.c_str(), O_WRONLY | O_CREAT, 0644);
    if (file >= 0 && ::write(file, "x", 1) == 1) ::fchmod(file, 0644);
    if (file >= 0) ::close(file);
  }
  if (fd >= 0) ::close(fd);
  return chain;
}

// Removes what is below the folder open at fd, however deep: the temporary
// folder's own cleanup goes by whole paths and stops at the system's length.
inline void RemoveBelow(int fd) {
  DIR* dir = ::fdopendir(::dup(fd));
  if (!dir) return;
  std::vector<std::pair<std::string, bool>> entries;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries.emplace_back(name, entry->d_type == DT_DIR);
  }
  ::closedir(dir);
  for (const auto& [name, folder] : entries) {
    if (folder) {
      const int below = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
      if (below >= 0) {
        RemoveBelow(below);
        ::close(below);
      }
    }
    ::unlinkat(fd, name.c_str(), folder ? AT_REMOVEDIR : 0);
  }
}

// The same below the folder at path.
inline void RemoveBelow(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  RemoveBelow(fd);
  ::close(fd);
}

}  // namespace support
