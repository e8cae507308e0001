#include "desktop/main_layout.h"

#include <algorithm>

namespace kelvaro::desktop {

namespace {

constexpr int kNoticeBand = 40;
// Above the list: the label and the path field; below it: the check box,
// the output folder and format fields, and a little air.
constexpr int kAboveList = 45;
constexpr int kBelowList = 105;

int barsAndNotice(const BarHeights& bars) {
  return bars.menu + bars.toolbar + bars.status + kNoticeBand;
}

}  // namespace

int MinimumClientHeight(const BarHeights& bars) {
  return barsAndNotice(bars) + kAboveList + kMinFileListHeight + kBelowList;
}

int ClientWidthFor(int requestedWidth) { return std::max(kClientMinWidth, requestedWidth); }

int ClientHeightFor(int requestedHeight, const BarHeights& bars, int screenHeight) {
  const int highest = screenHeight > 0 ? screenHeight : 8192;
  return std::max(MinimumClientHeight(bars), std::min(requestedHeight, highest));
}

MainLayout LayoutMainWindow(int w, int h, const BarHeights& bars) {
  MainLayout l;
  const int containerHeight = std::max(0, h - barsAndNotice(bars));
  l.container = {0, 0, w, containerHeight};
  const int fieldWidth = std::max(0, w - 160);
  const int buttonX = w - 146;
  l.inputLabel = {10, 5, 350, 20};
  l.inputField = {10, 20, fieldWidth, 20};
  l.inputButton = {buttonX, 19, 24, 24};
  const int listHeight =
      std::max(kMinFileListHeight, containerHeight - kAboveList - kBelowList);
  l.fileList = {10, kAboveList, std::max(0, w - 132), listHeight};
  const int below = kAboveList + listHeight;
  l.subfoldersBox = {10, below + 4, 350, 20};
  l.folderLabel = {10, below + 26, 350, 20};
  l.folderList = {10, below + 41, fieldWidth, 21};
  l.folderButton = {buttonX, below + 40, 24, 24};
  l.formatLabel = {10, below + 66, 350, 20};
  l.formatList = {10, below + 81, fieldWidth, 21};
  l.formatButton = {buttonX, below + 80, 24, 24};
  l.convertButton = {w - 110, 20, 100, 100};
  l.addFilesButton = {w - 110, 130, 48, 48};
  l.addFolderButton = {w - 58, 130, 48, 48};
  // In the band below the container, clear of the status bar.
  l.notice = {10, containerHeight + 10, 350, 20};
  return l;
}

}  // namespace kelvaro::desktop
