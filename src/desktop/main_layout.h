#pragma once
// Where the main window's controls sit for a given size: plain arithmetic,
// so the resize rules are tested without a window.
namespace kelvaro::desktop {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// Heights of the window's bars as the toolkit drew them.
struct BarHeights {
  int menu = 0;
  int toolbar = 0;
  int status = 0;
};

inline constexpr int kClientMinWidth = 510;
// The file list is never lower than this: four rows and its header.
inline constexpr int kMinFileListHeight = 100;

// The lowest client height: the bars, the notice line and the controls with
// the file list at its lowest. The window may be as high as the user likes.
int MinimumClientHeight(const BarHeights& bars);

// A width the window may take: at least 510, no upper limit.
int ClientWidthFor(int requestedWidth);

// The height the window opens with: the stored one, at least the minimum,
// and no higher than the highest screen (less the frame; 0 when there is no
// screen to ask, which holds it within 8192).
int ClientHeightFor(int requestedHeight, const BarHeights& bars, int screenHeight);

// Rectangles in the coordinates of the area between toolbar and status bar;
// the controls of the container in the container's own coordinates (it
// starts at 0, 0 of that area).
struct MainLayout {
  Rect container;
  Rect inputLabel, inputField, inputButton;
  Rect fileList;
  Rect subfoldersBox;
  Rect folderLabel, folderList, folderButton;
  Rect formatLabel, formatList, formatButton;
  Rect convertButton;
  Rect addFilesButton, addFolderButton;
  Rect notice;
};

// For client width w and height h: the path field and the two lower fields
// w - 160 wide with their buttons at w - 146; the file list below the path
// field, as wide as the field and its button, takes the height the fields
// below it leave; the Convert button at w - 110 with the two add buttons
// under it. The container takes the height the bars leave, less 40 for the
// notice line below it.
MainLayout LayoutMainWindow(int w, int h, const BarHeights& bars);

}  // namespace kelvaro::desktop
