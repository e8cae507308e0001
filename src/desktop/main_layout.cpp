#include "desktop/main_layout.h"

#include <algorithm>

namespace kelvaro::desktop {

namespace {

// The lowest control of the container (the Convert button, 20 + 100) and a
// little air below it.
constexpr int kContainerContent = 125;
constexpr int kNoticeBand = 40;

}  // namespace

int FixedClientHeight(const BarHeights& bars) {
  const int needed = bars.menu + bars.toolbar + bars.status + kNoticeBand + kContainerContent;
  return std::max(kClientHeight, needed);
}

int ClientWidthFor(int requestedWidth) { return std::max(kClientMinWidth, requestedWidth); }

MainLayout LayoutMainWindow(int w, int h, const BarHeights& bars) {
  MainLayout l;
  const int containerHeight = std::max(0, h - bars.menu - bars.toolbar - bars.status - kNoticeBand);
  l.container = {0, 0, w, containerHeight};
  const int fieldWidth = std::max(0, w - 160);
  const int buttonX = w - 146;
  l.inputLabel = {10, 5, 350, 20};
  l.inputField = {10, 20, fieldWidth, 20};
  l.inputButton = {buttonX, 19, 24, 24};
  l.folderLabel = {10, 45, 350, 20};
  l.folderList = {10, 60, fieldWidth, 21};
  l.folderButton = {buttonX, 59, 24, 24};
  l.formatLabel = {10, 85, 350, 20};
  l.formatList = {10, 100, fieldWidth, 21};
  l.formatButton = {buttonX, 99, 24, 24};
  l.convertButton = {w - 110, 20, 100, 100};
  // In the band below the container, clear of the status bar.
  l.notice = {10, containerHeight + 10, 350, 20};
  return l;
}

}  // namespace kelvaro::desktop
