#pragma once
// pango and fontconfig keep caches that are not safe to use from two threads
// at once; every font lookup and every text layout holds this lock.
#include <mutex>

namespace kelvaro::platform {

std::mutex& TextLock();

}  // namespace kelvaro::platform
