#include "platform/clock.h"

#include <chrono>

namespace kelvaro::platform {

int64_t UtcToLocal(std::time_t utcSeconds) {
  std::tm parts{};
  localtime_r(&utcSeconds, &parts);
  return static_cast<int64_t>(utcSeconds) + parts.tm_gmtoff;
}

int64_t LocalNow() { return UtcToLocal(std::time(nullptr)); }

std::time_t LocalToUtc(int64_t localSeconds) {
  // Read the local fields back through mktime so the offset of that moment
  // (not of today) applies, daylight saving included.
  std::time_t asUtc = static_cast<std::time_t>(localSeconds);
  std::tm parts{};
  gmtime_r(&asUtc, &parts);
  parts.tm_isdst = -1;
  return mktime(&parts);
}

int64_t MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace kelvaro::platform
