#include "platform/system_room.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

#include <dirent.h>
#include <sys/resource.h>

#include "platform/c_handle.h"

namespace kelvaro::platform {

namespace {

// These files are a few lines long; a longer one is not what it claims.
constexpr size_t kMaxSmallFile = 64 * 1024;

std::optional<std::string> readSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(kMaxSmallFile + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  const auto got = static_cast<size_t>(in.gcount());
  if (got > kMaxSmallFile) return std::nullopt;
  text.resize(got);
  return text;
}

std::optional<uint64_t> readNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  return value;
}

// A memory.* file: a number of bytes, or "max" for no limit.
std::optional<uint64_t> readLimit(const std::string& path) {
  const std::optional<std::string> text = readSmallFile(path);
  if (!text) return std::nullopt;
  return readNumber(*text);
}

// The room the limits of one group leave: the lower of max and high, less
// what the group uses now.
std::optional<uint64_t> groupRoom(const std::string& folder) {
  std::optional<uint64_t> limit = readLimit(folder + "/memory.max");
  if (const std::optional<uint64_t> high = readLimit(folder + "/memory.high")) {
    limit = limit ? std::min(*limit, *high) : *high;
  }
  if (!limit) return std::nullopt;
  const uint64_t used = readLimit(folder + "/memory.current").value_or(0);
  return *limit > used ? *limit - used : 0;
}

}  // namespace

std::optional<uint64_t> ParseMemAvailable(std::string_view meminfo) {
  constexpr std::string_view kKey = "MemAvailable:";
  size_t at = 0;
  while (at < meminfo.size()) {
    size_t end = meminfo.find('\n', at);
    if (end == std::string_view::npos) end = meminfo.size();
    const std::string_view line = meminfo.substr(at, end - at);
    if (line.starts_with(kKey)) {
      const std::optional<uint64_t> kilobytes = readNumber(line.substr(kKey.size()));
      if (!kilobytes || *kilobytes > UINT64_MAX / 1024) return std::nullopt;
      return *kilobytes * 1024;
    }
    at = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> ParseUnifiedCgroup(std::string_view cgroup) {
  size_t at = 0;
  while (at < cgroup.size()) {
    size_t end = cgroup.find('\n', at);
    if (end == std::string_view::npos) end = cgroup.size();
    const std::string_view line = cgroup.substr(at, end - at);
    if (line.starts_with("0::/")) return std::string(line.substr(3));
    at = end + 1;
  }
  return std::nullopt;
}

std::optional<uint64_t> AvailableMemory(const std::string& procRoot,
                                        const std::string& cgroupRoot) {
  std::optional<uint64_t> room;
  if (const std::optional<std::string> meminfo = readSmallFile(procRoot + "/meminfo")) {
    room = ParseMemAvailable(*meminfo);
  }
  const std::optional<std::string> cgroup = readSmallFile(procRoot + "/self/cgroup");
  std::optional<std::string> group = cgroup ? ParseUnifiedCgroup(*cgroup) : std::nullopt;
  // The group and each group above it, up to the root, which has no limit
  // files of its own. A group named with ".." is not followed out of the tree.
  while (group && group->size() > 1 && group->find("/..") == std::string::npos) {
    if (const std::optional<uint64_t> left = groupRoom(cgroupRoot + *group)) {
      room = room ? std::min(*room, *left) : *left;
    }
    group->erase(group->find_last_of('/'));
    if (group->empty()) break;
  }
  return room;
}

size_t FreeDescriptors() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  size_t open = 3;
  if (const CHandle<DIR, ::closedir> fds(::opendir("/proc/self/fd")); fds) {
    open = 0;
    while (const dirent* entry = ::readdir(fds.get())) {
      if (entry->d_name[0] != '.') ++open;
    }
    // The listing's own descriptor is among them, and is closed again.
    if (open > 0) --open;
  }
  if (limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX - open;
  const auto soft = static_cast<size_t>(limit.rlim_cur);
  return soft > open ? soft - open : 0;
}

}  // namespace kelvaro::platform
