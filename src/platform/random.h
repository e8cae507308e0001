#pragma once
#include <cstdint>

namespace kelvaro::platform {

// A uniformly drawn number in [low, high] from the process's one generator,
// seeded once from the system's entropy source. Thread-safe.
int32_t RandomInt(int32_t low, int32_t high);

}  // namespace kelvaro::platform
