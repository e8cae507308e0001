#pragma once
#include <cstdint>
#include <ctime>

namespace kelvaro::platform {

// Now, as seconds since 1970 counted in local wall-clock time (the local
// time read as if it were UTC).
int64_t LocalNow();

// Local-time seconds to true UTC seconds and back, with the offset in force
// at that moment.
std::time_t LocalToUtc(int64_t localSeconds);
int64_t UtcToLocal(std::time_t utcSeconds);

// Milliseconds of a monotonic clock.
int64_t MonotonicMs();

}  // namespace kelvaro::platform
