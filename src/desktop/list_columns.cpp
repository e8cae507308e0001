#include "desktop/list_columns.h"

#include <algorithm>

namespace kelvaro::desktop {

ColumnWidths ListColumnWidths(int width, int nameWidth, int folderWidth) {
  width = std::max(width, 0);
  nameWidth = std::max(nameWidth, 0);
  folderWidth = std::max(folderWidth, 0);
  // Widths are added in 64 bits: a toolkit's size hint may be anything.
  int name = nameWidth;
  if (static_cast<long long>(nameWidth) + folderWidth > width) {
    name = std::min(nameWidth, std::max(width - folderWidth, width * 2 / 5));
  }
  if (width >= 2 * kMinColumnWidth) name = std::clamp(name, kMinColumnWidth, width - kMinColumnWidth);
  name = std::clamp(name, 0, width);
  return {name, width - name};
}

}  // namespace kelvaro::desktop
