#include "engine/batch_inputs.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <set>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/input_files.h"
#include "engine/naming.h"
#include "platform/c_handle.h"
#include "text/ascii.h"

namespace kelvaro::engine {

namespace {

using Identity = std::pair<dev_t, ino_t>;
using Directory = platform::CHandle<DIR, ::closedir>;

// Whether the system takes path whole: PATH_MAX counts its closing NUL.
bool fitsPathMax(const std::string& path) { return path.size() < PATH_MAX; }

struct Walk {
  bool recursive = false;
  std::set<Identity> seenFiles;
  std::set<Identity> seenFolders;  // of the input being walked
  CollectedInputs& result;
  size_t found = 0;  // photos met, those met twice counted again

  void unreached(std::string path, bool folder, int error) {
    result.unreached.push_back({std::move(path), folder, error});
  }

  // Adds the file when it is a non-empty regular one met for the first time.
  void take(const std::string& path, const std::string& base) {
    if (!fitsPathMax(path)) return unreached(path, false, ENAMETOOLONG);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
      // A link that leads nowhere is no photo; anything else kept it from us.
      if (errno != ENOENT) unreached(path, false, errno);
      return;
    }
    if (!S_ISREG(info.st_mode) || info.st_size == 0) return;
    ++found;
    if (!seenFiles.insert({info.st_dev, info.st_ino}).second) {
      ++result.repeated;
      return;
    }
    result.files.push_back({path, base, Subfolder(path, base)});
  }

  struct Entry {
    std::string name;
    bool folder = false;
  };

  // The photos and, when recursive, the subfolders of the open folder at
  // path, by name; false when it cannot be read or searched.
  bool list(const std::string& path, DIR* dir, std::vector<Entry>& entries) {
    const int fd = ::dirfd(dir);
    while (true) {
      errno = 0;
      const dirent* entry = ::readdir(dir);
      if (!entry) {
        if (errno == 0) return true;
        unreached(path, true, errno);
        return false;
      }
      const std::string name = entry->d_name;
      if (name.starts_with('.')) continue;
      struct stat own {};
      if (::fstatat(fd, name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) continue;  // gone since it was listed
        // A folder that may be read but not searched hides every entry.
        if (errno == EACCES) {
          unreached(path, true, EACCES);
          return false;
        }
        if (HasAcceptedExtension(name)) unreached(path + name, false, errno);
        continue;
      }
      if (S_ISDIR(own.st_mode)) {
        if (recursive) entries.push_back({name, true});
      } else if (HasAcceptedExtension(name)) {
        entries.push_back({name, false});  // a link is followed to its file; one to a folder is not
      }
    }
  }

  void folder(const std::string& path, const std::string& base) {
    if (!fitsPathMax(path)) return unreached(path, true, ENAMETOOLONG);
    std::vector<Entry> entries;
    {
      const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) return unreached(path, true, errno);
      struct stat info {};
      if (::fstat(fd, &info) != 0) {
        unreached(path, true, errno);
        ::close(fd);
        return;
      }
      // Each folder once: a bind mount can bring a folder back inside itself.
      if (!seenFolders.insert({info.st_dev, info.st_ino}).second) {
        ::close(fd);
        return;
      }
      const Directory dir(::fdopendir(fd));
      if (!dir) {
        unreached(path, true, errno);
        ::close(fd);
        return;
      }
      if (!list(path, dir.get(), entries)) return;
    }
    // Closed before going deeper, so one folder is open at a time.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (const Entry& entry : entries) {
      if (entry.folder) {
        folder(path + entry.name + "/", base);
      } else {
        take(path + entry.name, base);
      }
    }
  }
};

std::string extensionOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot + 1);
}

}  // namespace

bool HasAcceptedExtension(const std::string& path) {
  const std::string extension = text::AsciiLower(extensionOf(path));
  const auto& accepted = AcceptedExtensions();
  return std::find(accepted.begin(), accepted.end(), extension) != accepted.end();
}

CollectedInputs CollectInputs(const std::vector<std::string>& inputs, bool recursive) {
  CollectedInputs result;
  Walk walk{recursive, {}, {}, result, 0};
  for (const std::string& input : inputs) {
    struct stat info {};
    // A NUL byte ends the path the system would see early: another file.
    if (input.find('\0') != std::string::npos || ::stat(input.c_str(), &info) != 0) {
      result.problem = InputProblem::Missing;
      result.problemPath = input;
      return result;
    }
    if (S_ISDIR(info.st_mode)) {
      std::string base = input;
      if (!base.ends_with('/')) base += '/';
      const size_t before = walk.found;
      const size_t unreachedBefore = result.unreached.size();
      walk.seenFolders.clear();
      walk.folder(base, base);
      // A folder whose photos all came earlier gives nothing new, and that
      // is no problem; a folder without any photo is, unless some of it
      // could not be looked into.
      if (walk.found == before && result.unreached.size() == unreachedBefore) {
        result.problem = InputProblem::NoPhoto;
        result.problemPath = input;
        return result;
      }
    } else if (HasAcceptedExtension(input)) {
      walk.take(input, "");
    }
  }
  return result;
}

std::string DescribeUnreached(const Unreached& unreached) {
  if (unreached.error == ENAMETOOLONG) return "the path is longer than the system allows";
  return (unreached.folder ? "cannot read the folder: " : "cannot read the file: ") +
         std::string(std::strerror(unreached.error));
}

}  // namespace kelvaro::engine
