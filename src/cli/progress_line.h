#pragma once
// The one line a console batch keeps rewriting on a terminal while it runs:
// files done of the total, the file in progress and the time left.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvaro::cli {

// What is left of a run, from the time its first `done` files took; -1
// before any file is done (nothing to go by).
int64_t EstimateMsLeft(size_t done, size_t total, int64_t elapsedMs);

// "3 of 10  holiday.jpg  1:05 left" ("h:mm:ss" from an hour on; without the
// time when msLeft is negative). The line stays below `width` characters
// (counted as UTF-8 characters), so the terminal never wraps it: the name
// loses its beginning first ("...day.jpg"); without room for a piece of
// it the time goes, and the line loses what is left over at its end.
std::string FormatProgressLine(size_t done, size_t total, std::string_view name, int64_t msLeft,
                               size_t width);

}  // namespace kelvaro::cli
