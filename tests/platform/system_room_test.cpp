// The memory a run may take, read from a /proc and a cgroup tree that the
// tests lay out, and the descriptors it may open.
#include "platform/system_room.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include <sys/resource.h>

#include "engine/child_process.h"
#include "support/temp_dir.h"

namespace kelvaro::platform {
namespace {

// Byte counts in the cases are multiples of this; MemAvailable of 8192000 kB is 8192000 / 1024 =
// 8000 of them.
constexpr uint64_t kMiB = 1024 * 1024;

// Each group from the run's own up to the top of its path gives its limit less what it uses, and
// the room is the smallest of these and MemAvailable. For a/b, a leaves 512 - 128 = 384 MiB and b
// leaves 2048 - 0, so 384 MiB wins over 8000.
TEST(AvailableMemory, TheLeastThatMemAvailableAndEveryGroupAboveTheRunLeave) {
  // Only MemAvailable counts: the cases with no limiting group expect exactly its 8000 MiB, not
  // MemTotal or MemFree.
  const std::string meminfo =
      "MemTotal:       16000000 kB\nMemFree:         1000000 kB\n"
      "MemAvailable:    8192000 kB\nBuffers:           10000 kB\n";
  struct Case {
    const char* name;
    // A v1 line names its controllers between colons, and only the memory one counts. In the v1
    // case the unified 0:: line points at the root, so its x/y/memory.max of 1 is not read. A path
    // that climbs with .. is not followed either.
    std::string cgroup;                         // /proc/self/cgroup
    // Paths are relative to the cgroup root; v1 controller files sit under a directory named
    // memory.
    std::map<std::string, std::string> files;   // below the cgroup root
    bool withMeminfo;
    // Empty when neither meminfo nor any group file gave a number.
    std::optional<uint64_t> room;
  };
  // Usage less the inactive file cache counts as used: 1024 - (1024 - 512) = 512 MiB. The v1 case
  // takes total_inactive_file rather than inactive_file, giving 1024 - (768 - 256) = 512 MiB. A
  // group over its limit yields 0 rather than wrapping around.
  const Case cases[] = {
      {"no group", "", {}, true, 8000 * kMiB},
      {"a group without limits", "0::/user.slice/run.scope\n",
       {{"user.slice/run.scope/memory.max", "max\n"},
        {"user.slice/run.scope/memory.current", "104857600\n"}},
       true, 8000 * kMiB},
      {"the group's own limit, less what it uses", "0::/run.scope\n",
       {{"run.scope/memory.max", "1073741824\n"}, {"run.scope/memory.current", "268435456\n"}},
       true, 768 * kMiB},
      {"a lower limit of a group above", "0::/a/b\n",
       {{"a/memory.max", "536870912\n"}, {"a/memory.current", "134217728\n"},
        {"a/b/memory.max", "2147483648\n"}, {"a/b/memory.current", "0\n"}},
       true, 384 * kMiB},
      {"memory.high below memory.max", "0::/s\n",
       {{"s/memory.max", "max\n"}, {"s/memory.high", "209715200\n"},
        {"s/memory.current", "0\n"}},
       true, 200 * kMiB},
      {"cached files the kernel takes back first are room", "0::/s\n",
       {{"s/memory.max", "1073741824\n"}, {"s/memory.current", "1073741824\n"},
        {"s/memory.stat", "anon 268435456\nfile 805306368\ninactive_file 536870912\n"}},
       true, 512 * kMiB},
      {"a group over its limit leaves nothing", "0::/s\n",
       {{"s/memory.max", "100\n"}, {"s/memory.current", "200\n"}}, true, 0},
      {"the v1 memory controller's limit", "4:memory:/x/y\n1:name=systemd:/x\n0::/\n",
       {{"memory/x/memory.limit_in_bytes", "9223372036854771712\n"},
        {"memory/x/y/memory.limit_in_bytes", "1073741824\n"},
        {"memory/x/y/memory.usage_in_bytes", "805306368\n"},
        {"memory/x/y/memory.stat", "cache 1\ninactive_file 5\ntotal_inactive_file 268435456\n"},
        {"x/y/memory.max", "1\n"}},
       true, 512 * kMiB},
      {"a v1 controller among others", "6:cpu,memory,blkio:/z\n",
       {{"memory/z/memory.limit_in_bytes", "2097152\n"}}, true, 2 * kMiB},
      {"a group's limit without meminfo", "0::/s\n", {{"s/memory.max", "1048576\n"}}, false,
       1 * kMiB},
      {"nothing readable", "", {}, false, std::nullopt},
      {"a group path that climbs out is not followed", "0::/../../etc\n",
       {{"memory.max", "1\n"}}, true, 8000 * kMiB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh directories for each case, so no file from one case is seen by the next.
    support::TempDir proc("proc");
    support::TempDir groups("cgroup");
    if (c.withMeminfo) proc.write("meminfo", meminfo);
    if (!c.cgroup.empty()) proc.write("self/cgroup", c.cgroup);
    for (const auto& [name, text] : c.files) groups.write(name, text);
    // file("") passes each directory itself as the proc root and the cgroup root.
    EXPECT_EQ(AvailableMemory(proc.file(""), groups.file("")), c.room);
  }
}

// With no arguments the real /proc and cgroup tree are read.
TEST(AvailableMemory, ThisMachineLeavesSome) {
  const std::optional<uint64_t> room = AvailableMemory();
  ASSERT_TRUE(room.has_value());
  EXPECT_GT(*room, 0u);
}

TEST(FreeDescriptors, CountsWhatTheLimitLeaves) {
  // The limit is lowered in a child process, so the test runner keeps its own descriptor limit.
  const auto fits = support::inChild([] {
    const size_t before = FreeDescriptors();
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // Only the soft limit changes; the hard limit that was read back is kept as it is.
    limit.rlim_cur = 64;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    const size_t free64 = FreeDescriptors();
    // Each descriptor opened takes one of them.
    const int a = dup(0), b = dup(0);
    const size_t fewer = FreeDescriptors();
    // Descriptors already open keep free64 below the limit of 64, and the two duplicates of
    // descriptor 0 must take exactly two.
    return before > 0 && free64 < 64 && free64 > 0 && fewer + 2 == free64 && a >= 0 && b >= 0;
  });
  EXPECT_EQ(fits, support::ChildResult::True);
}

}  // namespace
}  // namespace kelvaro::platform
