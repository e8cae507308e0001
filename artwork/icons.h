#pragma once
// The program's own drawings: every icon name, the buttons and the About
// banner, as vector drawings that scale to any size.
#include <cairo.h>

#include <string_view>
#include <vector>

namespace kelvaro::artwork {

// The icon names that have a drawing, in the order of the menu table.
const std::vector<std::string_view>& IconNames();

// Draws the icon into a size x size square at the origin of cr.
// False when the name has no drawing.
bool DrawIcon(cairo_t* cr, std::string_view name, int size);

// How many pixels of the icon's drawing at size fall outside its size x
// size square (and would be cut off in its picture).
int PixelsOutsideBox(std::string_view name, int size);

// The About window's banner, 360 x 40.
void DrawBanner(cairo_t* cr);

}  // namespace kelvaro::artwork
