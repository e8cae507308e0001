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
inline constexpr int kClientHeight = 260;

// The client height, fixed: 260, unless the toolbar's large pictures leave
// too little room for the fields and the Convert button; then just enough.
int FixedClientHeight(const BarHeights& bars);

// A width the window may take: at least 510, no upper limit.
int ClientWidthFor(int requestedWidth);

// Rectangles in the coordinates of the area between toolbar and status bar;
// the controls of the container in the container's own coordinates (it
// starts at 0, 0 of that area).
struct MainLayout {
  Rect container;
  Rect inputLabel, inputField, inputButton;
  Rect folderLabel, folderList, folderButton;
  Rect formatLabel, formatList, formatButton;
  Rect convertButton;
  Rect notice;
};

// For client width w and height h: fields w - 160 wide, the three field
// buttons at w - 146, the Convert button at w - 110; the container takes the
// height the bars leave, less 40 for the notice line below it.
MainLayout LayoutMainWindow(int w, int h, const BarHeights& bars);

}  // namespace kelvaro::desktop
