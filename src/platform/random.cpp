/*
 * Draws numbers from one shared engine, seeded once on the first call and guarded by a mutex.
 */
#include "platform/random.h"

#include <mutex>
#include <random>

namespace kelvaro::platform {

int32_t RandomInt(int32_t low, int32_t high) {
  static std::mutex lock;
  static std::mt19937 engine{std::random_device{}()};
  std::lock_guard<std::mutex> hold(lock);
  return std::uniform_int_distribution<int32_t>(low, high)(engine);
}

}  // namespace kelvaro::platform
