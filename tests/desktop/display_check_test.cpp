// Whether a window can open, from the environment.
#include <gtest/gtest.h>

#include "desktop/display_check.h"

namespace kelvaro::desktop {
namespace {

// An empty result from MissingDisplay means a window can open, when any one of the platform, X11
// and Wayland values is non-empty.
TEST(DisplayCheck, AnyDisplayOrANamedPlatformWillDo) {
  struct Case {
    const char* platform;
    const char* x11;
    const char* wayland;
    bool available;
  };
  const Case cases[] = {
      {nullptr, ":0", nullptr, true},
      {nullptr, nullptr, "wayland-0", true},
      {"offscreen", nullptr, nullptr, true},
      {nullptr, nullptr, nullptr, false},
      {"", "", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MissingDisplay(c.platform, c.x11, c.wayland).empty(), c.available)
        << (c.platform ? c.platform : "-") << " " << (c.x11 ? c.x11 : "-");
  }
}

}  // namespace
}  // namespace kelvaro::desktop
