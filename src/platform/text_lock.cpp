/*
 * One process-wide mutex, built on first use, shared by all callers.
 */
#include "platform/text_lock.h"

namespace kelvaro::platform {

std::mutex& TextLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace kelvaro::platform
