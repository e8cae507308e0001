#include "engine/batch_inputs.h"

#include <algorithm>
#include <set>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

#include "engine/input_files.h"
#include "engine/naming.h"
#include "platform/c_handle.h"
#include "text/ascii.h"

namespace kelvaro::engine {

namespace {

using Identity = std::pair<dev_t, ino_t>;

struct Walk {
  bool recursive = false;
  std::set<Identity> seen;
  std::vector<BatchFile>& files;
  size_t found = 0;  // photos met, those met twice counted again

  // Adds the file when it is a non-empty regular one met for the first time.
  void take(const std::string& path, const std::string& base) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) return;
    ++found;
    if (!seen.insert({info.st_dev, info.st_ino}).second) return;
    files.push_back({path, base, Subfolder(path, base)});
  }

  void folder(const std::string& path, const std::string& base) {
    const platform::CHandle<DIR, ::closedir> dir(::opendir(path.c_str()));
    if (!dir) return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir.get())) {
      const std::string name = entry->d_name;
      if (!name.starts_with('.')) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      const std::string full = path + name;
      struct stat own {};
      if (::lstat(full.c_str(), &own) != 0) continue;
      if (S_ISDIR(own.st_mode)) {
        if (recursive) folder(full + "/", base);
      } else if (HasAcceptedExtension(full)) {
        take(full, base);  // a link is followed to its file; a link to a folder is not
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
  Walk walk{recursive, {}, result.files, 0};
  for (const std::string& input : inputs) {
    struct stat info {};
    if (::stat(input.c_str(), &info) != 0) {
      result.problem = InputProblem::Missing;
      result.problemPath = input;
      return result;
    }
    if (S_ISDIR(info.st_mode)) {
      std::string base = input;
      if (!base.ends_with('/')) base += '/';
      const size_t before = walk.found;
      walk.folder(base, base);
      // A folder whose photos all came earlier gives nothing new, and that
      // is no problem; a folder without any photo is.
      if (walk.found == before) {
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

}  // namespace kelvaro::engine
