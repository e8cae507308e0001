#pragma once
// Whether the toolkit has a display to open windows on. Without one it
// would abort the process; the program says so and ends instead.
#include <string>

namespace kelvaro::desktop {

// Empty when a window can open with these environment values (null for an
// unset variable); otherwise the reason, for one line on standard error.
std::string MissingDisplay(const char* qtPlatform, const char* x11Display,
                           const char* waylandDisplay);

}  // namespace kelvaro::desktop
