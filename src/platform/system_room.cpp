#include "platform/system_room.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string_view>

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

// The rest of the first line of text that starts with key; nothing when no
// line does.
std::optional<std::string_view> afterKey(std::string_view text, std::string_view key) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    if (line.starts_with(key)) return line.substr(key.size());
    at = end + 1;
  }
  return std::nullopt;
}

// A "key value" line of a memory.stat text.
std::optional<uint64_t> statValue(std::string_view stat, const std::string& key) {
  const std::optional<std::string_view> value = afterKey(stat, key + " ");
  return value ? readNumber(*value) : std::nullopt;
}

// Where a cgroup hierarchy keeps a group's limits and use.
struct GroupFiles {
  const char* mount;          // below the cgroup root
  const char* limits[2];      // the lower one holds
  const char* usage;
  const char* reclaimable;    // the key of memory.stat
};
constexpr GroupFiles kUnified = {"", {"memory.max", "memory.high"}, "memory.current",
                                 "inactive_file"};
constexpr GroupFiles kMemoryController = {"/memory", {"memory.limit_in_bytes", nullptr},
                                          "memory.usage_in_bytes", "total_inactive_file"};

// The room the limits of one group leave, less what the group uses now.
// Files it read or wrote that sit in the page cache untouched for a while
// count as used, but the kernel takes them back before anyone runs out.
std::optional<uint64_t> groupRoom(const std::string& folder, const GroupFiles& files) {
  std::optional<uint64_t> limit;
  for (const char* name : files.limits) {
    if (!name) continue;
    if (const std::optional<uint64_t> value = readLimit(folder + "/" + name)) {
      limit = limit ? std::min(*limit, *value) : *value;
    }
  }
  if (!limit) return std::nullopt;
  uint64_t used = readLimit(folder + "/" + files.usage).value_or(0);
  if (const std::optional<std::string> stat = readSmallFile(folder + "/memory.stat")) {
    used -= std::min(used, statValue(*stat, files.reclaimable).value_or(0));
  }
  return *limit > used ? *limit - used : 0;
}

// The least room of the group and of each group above it, up to the root
// of its hierarchy, which has no limit of its own. A group named with ".."
// is not followed out of the tree.
std::optional<uint64_t> hierarchyRoom(const std::string& root, std::string group,
                                      const GroupFiles& files) {
  std::optional<uint64_t> room;
  if (group.find("/..") != std::string::npos) return room;
  while (group.size() > 1) {
    if (const std::optional<uint64_t> left = groupRoom(root + files.mount + group, files)) {
      room = room ? std::min(*room, *left) : *left;
    }
    group.erase(group.find_last_of('/'));
  }
  return room;
}

std::optional<uint64_t> lower(std::optional<uint64_t> a, std::optional<uint64_t> b) {
  if (a && b) return std::min(*a, *b);
  return a ? a : b;
}

// "MemAvailable" of a /proc/meminfo text, in bytes.
std::optional<uint64_t> memAvailable(std::string_view meminfo) {
  const std::optional<std::string_view> value = afterKey(meminfo, "MemAvailable:");
  const std::optional<uint64_t> kilobytes = value ? readNumber(*value) : std::nullopt;
  if (!kilobytes || *kilobytes > UINT64_MAX / 1024) return std::nullopt;
  return *kilobytes * 1024;
}

// The groups of a /proc/self/cgroup text that limit memory, each path
// starting with "/": the unified (v2) one of the "0::" line, and the one of
// the v1 memory controller.
struct MemoryGroups {
  std::optional<std::string> unified;
  std::optional<std::string> memoryController;
};

MemoryGroups memoryGroups(std::string_view cgroup) {
  MemoryGroups groups;
  size_t at = 0;
  while (at < cgroup.size()) {
    size_t end = cgroup.find('\n', at);
    if (end == std::string_view::npos) end = cgroup.size();
    const std::string_view line = cgroup.substr(at, end - at);
    at = end + 1;
    // "hierarchy:controllers:path"
    const size_t first = line.find(':');
    const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos || line.substr(second + 1).empty() ||
        line[second + 1] != '/') {
      continue;
    }
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string path(line.substr(second + 1));
    if (line.substr(0, first) == "0" && controllers.empty()) {
      groups.unified = path;
      continue;
    }
    for (size_t from = 0; from <= controllers.size();) {
      size_t comma = controllers.find(',', from);
      if (comma == std::string_view::npos) comma = controllers.size();
      if (controllers.substr(from, comma - from) == "memory") groups.memoryController = path;
      from = comma + 1;
    }
  }
  return groups;
}

}  // namespace

std::optional<uint64_t> AvailableMemory(const std::string& procRoot,
                                        const std::string& cgroupRoot) {
  std::optional<uint64_t> room;
  if (const std::optional<std::string> meminfo = readSmallFile(procRoot + "/meminfo")) {
    room = memAvailable(*meminfo);
  }
  if (const std::optional<std::string> cgroup = readSmallFile(procRoot + "/self/cgroup")) {
    const MemoryGroups groups = memoryGroups(*cgroup);
    if (groups.unified) room = lower(room, hierarchyRoom(cgroupRoot, *groups.unified, kUnified));
    if (groups.memoryController) {
      room = lower(room, hierarchyRoom(cgroupRoot, *groups.memoryController, kMemoryController));
    }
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
