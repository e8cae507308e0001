#pragma once
// What the system leaves this process before a batch takes more: memory
// that can be had without the kernel's out-of-memory killer stepping in,
// and file descriptors that can still be opened.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvaro::platform {

// Bytes the process may still take: "MemAvailable" of /proc/meminfo,
// lowered to what every cgroup v2 limit on the way from the process's own
// group up to the root leaves ("memory.max" less "memory.current", and
// "memory.high" where it is lower). Nothing when neither can be read. The
// roots stand for "/proc" and "/sys/fs/cgroup", so that tests can hand in
// a tree of their own.
std::optional<uint64_t> AvailableMemory(const std::string& procRoot = "/proc",
                                        const std::string& cgroupRoot = "/sys/fs/cgroup");

// "MemAvailable" of a /proc/meminfo text, in bytes.
std::optional<uint64_t> ParseMemAvailable(std::string_view meminfo);

// The unified (v2) group of a /proc/self/cgroup text: the path of its
// "0::" line, starting with "/".
std::optional<std::string> ParseUnifiedCgroup(std::string_view cgroup);

// Descriptors that can still be opened: the soft RLIMIT_NOFILE less those
// open now (counted in /proc/self/fd, or taken as the three standard ones
// where it cannot be listed). 0 when none is left.
size_t FreeDescriptors();

}  // namespace kelvaro::platform
