#pragma once
// What the system leaves this process before a batch takes more: memory
// that can be had without the kernel's out-of-memory killer stepping in,
// and file descriptors that can still be opened.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kelvaro::platform {

// Bytes the process may still take: "MemAvailable" of /proc/meminfo,
// lowered to what every memory limit of a control group on the way from the
// process's own group up to the root leaves: under cgroup v2 "memory.max",
// or "memory.high" where it is lower, less "memory.current"; under the v1
// memory controller "memory.limit_in_bytes" less "memory.usage_in_bytes".
// The group's page cache that the kernel reclaims first ("inactive_file")
// does not count as used. Nothing when none of it can be read. The roots
// stand for "/proc" and "/sys/fs/cgroup", so that tests can hand in a tree
// of their own.
std::optional<uint64_t> AvailableMemory(const std::string& procRoot = "/proc",
                                        const std::string& cgroupRoot = "/sys/fs/cgroup");

// Descriptors that can still be opened: the soft RLIMIT_NOFILE less those
// open now (counted in /proc/self/fd, or taken as the three standard ones
// where it cannot be listed). 0 when none is left.
size_t FreeDescriptors();

}  // namespace kelvaro::platform
