/*
 * Works out where the main window opens and records where it was when it closes. PlaceOnScreens
 * turns the stored values and each screen into 64-bit boxes, picks the screen the window overlaps
 * most, limits the width to that screen, and moves the window only when too little of it shows.
 * RecordPlacement and PrepareSettingsForExit write the settings back at exit.
 */
#include "desktop/window_placement.h"

#include <algorithm>
#include <cstdint>

namespace kelvaro::desktop {

namespace {

// Rectangles in 64 bits: no stored value can overflow them.
struct Box {
  int64_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  int64_t width() const { return right - left; }
  int64_t height() const { return bottom - top; }
};

// A negative width or height gives an empty box, which overlaps nothing.
Box boxOf(const ScreenArea& s) {
  return {s.x, s.y, int64_t{s.x} + std::max(0, s.width), int64_t{s.y} + std::max(0, s.height)};
}

// Boxes that only touch at an edge share no area: a=[0,100) and b=[100,200) give w=0.
int64_t overlap(const Box& a, const Box& b) {
  const int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
  const int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

// Moves [start, start + size) into [low, high) when it fits, else to low.
int64_t clampInto(int64_t start, int64_t size, int64_t low, int64_t high) {
  // Example: size 1200 in [0,1920) moves start 1000 to 720; size 2000 goes to 0.
  if (size >= high - low) return low;
  return std::clamp(start, low, high - size);
}

constexpr int64_t kLoosePosition = 16384;
constexpr int64_t kLooseWidth = 8192;

}  // namespace

OpeningPlace PlaceOnScreens(const WindowSettings& stored, int minWidth, int clientHeight,
                            std::span<const ScreenArea> screens, FrameMargins frame) {
  const int64_t frameWidth = int64_t{std::max(0, frame.left)} + std::max(0, frame.right);
  const int64_t frameHeight = int64_t{std::max(0, frame.top)} + std::max(0, frame.bottom);
  const int64_t height = std::max(0, clientHeight) + frameHeight;
  const int64_t requested = std::max<int64_t>(minWidth, stored.width);
  if (screens.empty()) {
    return {static_cast<int>(std::clamp<int64_t>(stored.x, -kLoosePosition, kLoosePosition)),
            static_cast<int>(std::clamp<int64_t>(stored.y, -kLoosePosition, kLoosePosition)),
            static_cast<int>(std::min(requested, std::max<int64_t>(minWidth, kLooseWidth)))};
  }
  // The screen it overlaps most, its width held to the widest screen first.
  int64_t widest = 0;
  for (const ScreenArea& s : screens) widest = std::max<int64_t>(widest, s.width);
  const Box asked{stored.x, stored.y,
                  int64_t{stored.x} + std::min(requested, widest) + frameWidth,
                  int64_t{stored.y} + height};
  // Ties keep the earlier screen, and no overlap at all keeps the first.
  const ScreenArea* chosen = &screens.front();
  int64_t best = 0;
  for (const ScreenArea& s : screens) {
    const int64_t area = overlap(asked, boxOf(s));
    if (area > best) {
      best = area;
      chosen = &s;
    }
  }
  const Box screen = boxOf(*chosen);
  // The screen's width less the frame caps the width, yet minWidth wins over it. With minWidth
  // 800, a 1280-wide screen and a 10-pixel frame, a stored 2000 becomes 1270.
  const int64_t width =
      std::max<int64_t>(minWidth, std::min(requested, screen.width() - frameWidth));
  const int64_t outerWidth = width + frameWidth;
  int64_t x = stored.x, y = stored.y;
  const bool titleBarOnScreen = x >= screen.left && x + outerWidth <= screen.right &&
                                y >= screen.top && y + std::max<int64_t>(frame.top, 1) <= screen.bottom;
  // Only the bottom edge is tested for the half: height 601 needs its top at most 301 above the
  // screen's bottom.
  const bool halfOnScreen = y + (height + 1) / 2 <= screen.bottom;
  if (!titleBarOnScreen || !halfOnScreen) {
    x = clampInto(x, outerWidth, screen.left, screen.right);
    y = clampInto(y, height, screen.top, screen.bottom);
  }
  return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(width)};
}

void RecordPlacement(Settings& settings, const WindowPlacement& placement) {
  // A window minimised from the maximised state counts as minimised.
  if (placement.minimized) return;
  // Only the flag changes, so the last normal size and place stay stored for when the window is
  // restored.
  if (placement.maximized) {
    settings.Window.isMaximized = 1;
    return;
  }
  settings.Window.isMaximized = 0;
  settings.Window.width = placement.width;
  settings.Window.height = placement.height;
  settings.Window.x = placement.x;
  settings.Window.y = placement.y;
}

void PrepareSettingsForExit(Settings& settings, const WindowPlacement& placement) {
  RecordPlacement(settings, placement);
  // The placement is recorded first; any other history setting leaves the folder list untouched.
  if (settings.Advanced.outFoldersHistory == FolderHistory::CleanOnExit) {
    settings.File.recentOutFolders.clear();
  }
}

}  // namespace kelvaro::desktop
