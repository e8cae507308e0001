#pragma once
// How the file list shares its width between the name and the folder
// column, so that a long name or a long folder never pushes the other
// column out of view: each is cut in its middle instead.
namespace kelvaro::desktop {

struct ColumnWidths {
  int name = 0;
  int folder = 0;
  bool operator==(const ColumnWidths&) const = default;
};

// The narrowest a column is made while the view has room for both.
inline constexpr int kMinColumnWidth = 60;

// For a view `width` wide whose names need nameWidth and whose folders need
// folderWidth: when both fit, the names get what they need and the folders
// the rest; otherwise the names give up what the folders need, down to two
// fifths of the view, and the folders take the rest.
ColumnWidths ListColumnWidths(int width, int nameWidth, int folderWidth);

}  // namespace kelvaro::desktop
