// Icons are drawn on a 16 x 16 grid scaled to the target size; outlines keep
// a pixel width that suits the size, so small icons stay crisp and large ones
// are not heavy.
#include "icons.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace kelvaro::artwork {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Colour channels as fractions from 0 to 1, the range cairo's source calls take.
struct Rgb {
  double r, g, b;
};

// Splits a 0xRRGGBB value into its three bytes and divides each by 255, so 0xff in a channel gives
// 1.0 and 0x00 gives 0.0. It is constexpr, so the palette below is fixed at compile time.
constexpr Rgb hex(unsigned v) {
  return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}

// The palette.
constexpr Rgb kPageEdge = hex(0x888a85), kPage = hex(0xffffff),
              kPageShade = hex(0xe4e6e1), kFold = hex(0xd3d7cf), kFolder = hex(0xfcd46a),
              kFolderBack = hex(0xe0a93b), kFolderEdge = hex(0x8f5902), kGreen = hex(0x73d216),
              kGreenEdge = hex(0x3f7a05), kBlue = hex(0x3f7fd0), kBlueLight = hex(0x8fb8ea),
              kBlueEdge = hex(0x1f4a8a), kRed = hex(0xe33a2a), kRedEdge = hex(0x8a1010),
              kStar = hex(0xf5d000), kStarEdge = hex(0xa07d00), kSky = hex(0x9cc7f2),
              kHill = hex(0x6ab43a), kSun = hex(0xffd23f), kSteel = hex(0x9aa3ad),
              kSteelEdge = hex(0x4b535c), kWood = hex(0xb7793a), kWoodEdge = hex(0x6b3f12);

// A drawing in grid units with the line width of its target size.
struct Canvas {
  // Borrowed from the caller; Canvas never creates or destroys the context.
  cairo_t* cr;
  double line;  // outline width in grid units

  void set(Rgb c, double alpha = 1.0) const { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }
  // Fills while keeping the path, then strokes the same path in edge. A width of 0 or less means
  // the canvas's size-dependent line. The stroke consumes the path, so the next shape starts
  // fresh.
  void fillStroke(Rgb fill, Rgb edge, double width = 0) const {
    set(fill);
    cairo_fill_preserve(cr);
    set(edge);
    cairo_set_line_width(cr, width > 0 ? width : line);
    cairo_stroke(cr);
  }
  // Fill with a top-to-bottom shade from light to c.
  void shaded(double y0, double y1, Rgb light, Rgb c) const {
    // The gradient runs vertically from y0 to y1 in the current user space. fill_preserve leaves
    // the path for a following edge() call, and the pattern can be destroyed right away because
    // the context holds its own reference.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(p, 1, c.r, c.g, c.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
  }
  // Strokes and so clears the current path; it pairs with shaded(), which leaves the path in
  // place.
  void edge(Rgb c, double width = 0) const {
    set(c);
    cairo_set_line_width(cr, width > 0 ? width : line);
    cairo_stroke(cr);
  }
};

// Moves each channel toward white by the fraction t: t = 0 keeps c and t = 1 gives white. A
// channel of 0.2 with t = 0.5 becomes 0.2 + 0.8 × 0.5 = 0.6.
Rgb lighter(Rgb c, double t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t}; }

// A sheet of paper with a folded corner and a few lines of text.
void page(const Canvas& c, double x, double y, double w, double h) {
  cairo_t* cr = c.cr;
  // Saved so the round join and the text line width do not leak into the caller's later shapes.
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);  // the fold's sharp corners stay inside
  // The fold is 35% of the shorter side; for page(c, 2.5, 1.5, 10, 13) it is 3.5.
  const double fold = std::min(w, h) * 0.35;
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + w - fold, y);
  cairo_line_to(cr, x + w, y + fold);
  cairo_line_to(cr, x + w, y + h);
  cairo_line_to(cr, x, y + h);
  cairo_close_path(cr);
  c.shaded(y, y + h, kPage, kPageShade);
  c.edge(kPageEdge);
  // The fold triangle is a separate path, drawn over the clipped corner of the sheet.
  cairo_move_to(cr, x + w - fold, y);
  cairo_line_to(cr, x + w - fold, y + fold);
  cairo_line_to(cr, x + w, y + fold);
  cairo_close_path(cr);
  c.fillStroke(kFold, kPageEdge);
  // Lines of text, short ones where the fold is.
  c.set(kPageEdge, 0.8);
  cairo_set_line_width(cr, c.line * 0.8);
  // Text rows start below the fold and step by 2 until 1.2 short of the bottom. With y = 1.5, fold
  // 3.5 and h = 13, the rows fall at 6.5, 8.5, 10.5 and 12.5, four in all.
  for (double ly = y + fold + 1.5; ly < y + h - 1.2; ly += 2) {
    cairo_move_to(cr, x + 1.5, ly);
    cairo_line_to(cr, x + w - 1.5, ly);
  }
  // The single top row ends 1 unit before the fold, so it does not run under the turned corner;
  // every row is stroked by the one stroke below.
  cairo_move_to(cr, x + 1.5, y + 1.8);
  cairo_line_to(cr, x + w - fold - 1, y + 1.8);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// A photograph: white border, sky, a sun and a green hill.
void photo(const Canvas& c, double x, double y, double w, double h) {
  cairo_t* cr = c.cr;
  cairo_rectangle(cr, x, y, w, h);
  c.fillStroke(kPage, kPageEdge);
  // The border is a tenth of the width but never under 1 grid unit: w = 9 gives 1 and w = 12 gives
  // 1.2.
  const double b = std::max(1.0, w * 0.1);
  const double ix = x + b, iy = y + b, iw = w - 2 * b, ih = h - 2 * b;
  cairo_save(cr);
  cairo_rectangle(cr, ix, iy, iw, ih);
  // Clipping keeps the sun and hill inside the picture area; the preserved rectangle is what the
  // sky shading fills.
  cairo_clip_preserve(cr);
  c.shaded(iy, iy + ih, lighter(kSky, 0.5), kSky);
  // Drops the rectangle that shaded() left, so it is not added to the sun's path.
  cairo_new_path(cr);
  cairo_arc(cr, ix + iw * 0.72, iy + ih * 0.3, ih * 0.2, 0, 2 * kPi);
  c.set(kSun);
  cairo_fill(cr);
  cairo_move_to(cr, ix, iy + ih);
  cairo_line_to(cr, ix, iy + ih * 0.65);
  cairo_curve_to(cr, ix + iw * 0.3, iy + ih * 0.3, ix + iw * 0.55, iy + ih * 0.55, ix + iw * 0.7,
                 iy + ih * 0.7);
  cairo_curve_to(cr, ix + iw * 0.8, iy + ih * 0.6, ix + iw * 0.9, iy + ih * 0.6, ix + iw,
                 iy + ih * 0.65);
  cairo_line_to(cr, ix + iw, iy + ih);
  cairo_close_path(cr);
  c.set(kHill);
  cairo_fill(cr);
  // Restoring removes the clip, so later shapes are not confined to this photo.
  cairo_restore(cr);
}

// A folder; contents (if any) are drawn between its back and its front.
void folder(const Canvas& c, double x, double y, double w, double h,
            const std::function<void()>& contents = {}) {
  cairo_t* cr = c.cr;
  cairo_save(cr);
  // Round corners: the slanted front's sharp ones would spike out of the
  // square at small sizes.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The tab takes 40% of the width; its slanted side drops 1.6 units to the back's top edge.
  const double tab = w * 0.4;
  cairo_move_to(cr, x, y + h);
  cairo_line_to(cr, x, y + 0.8);
  cairo_line_to(cr, x + 0.8, y);
  cairo_line_to(cr, x + tab, y);
  cairo_line_to(cr, x + tab + 1.2, y + 1.6);
  cairo_line_to(cr, x + w, y + 1.6);
  cairo_line_to(cr, x + w, y + h);
  cairo_close_path(cr);
  c.fillStroke(kFolderBack, kFolderEdge);
  // Called after the back is painted and before the front, so whatever it draws looks tucked
  // inside the folder.
  if (contents) contents();
  cairo_move_to(cr, x, y + h);
  // The front panel starts at 38% of the height, and its lower corners are inset by 0.6, giving a
  // slight slant.
  cairo_line_to(cr, x + 0.6, y + h * 0.38);
  cairo_line_to(cr, x + w, y + h * 0.38);
  cairo_line_to(cr, x + w - 0.6, y + h);
  cairo_close_path(cr);
  c.shaded(y + h * 0.38, y + h, lighter(kFolder, 0.45), kFolder);
  c.edge(kFolderEdge);
  cairo_restore(cr);
}

// A block arrow from (x0, y) to the right over length, at an angle (radians).
void arrow(const Canvas& c, double cx, double cy, double length, double angle, double thickness,
           Rgb fill, Rgb edgeColour) {
  cairo_t* cr = c.cr;
  cairo_save(cr);
  // The shape is built around the origin in a rotated frame, so angle 0 points right and pi / 2
  // points down, since y grows downward.
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  // The head is 1.3 × thickness long and reaches 0.6 × thickness beyond each side of the shaft.
  // Thickness 3.4 gives a shaft 3.4 tall and a head 4.42 long and 7.48 tall.
  const double half = length / 2, head = thickness * 1.3, t = thickness / 2;
  cairo_move_to(cr, -half, -t);
  cairo_line_to(cr, half - head, -t);
  cairo_line_to(cr, half - head, -t - thickness * 0.6);
  cairo_line_to(cr, half, 0);
  cairo_line_to(cr, half - head, t + thickness * 0.6);
  cairo_line_to(cr, half - head, t);
  cairo_line_to(cr, -half, t);
  cairo_close_path(cr);
  // Restored before filling, so the path keeps its place while the gradient is taken in the
  // unrotated frame and always runs top to bottom.
  cairo_restore(cr);
  c.shaded(cy - thickness, cy + thickness, lighter(fill, 0.35), fill);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  c.edge(edgeColour);
}

// A round badge in the lower right corner.
void badge(const Canvas& c, double cx, double cy, double r, Rgb fill, Rgb edgeColour) {
  // The disc shades from a lighter top at cy - r down to fill at the bottom.
  cairo_arc(c.cr, cx, cy, r, 0, 2 * kPi);
  c.shaded(cy - r, cy + r, lighter(fill, 0.4), fill);
  c.edge(edgeColour);
}

void plus(const Canvas& c, double cx, double cy, double arm, double width) {
  cairo_t* cr = c.cr;
  cairo_move_to(cr, cx - arm, cy);
  cairo_line_to(cr, cx + arm, cy);
  cairo_move_to(cr, cx, cy - arm);
  cairo_line_to(cr, cx, cy + arm);
  c.set(kPage);
  cairo_set_line_width(cr, width);
  // Butt caps stop each arm exactly at arm from the centre, keeping the cross inside the disc.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_stroke(cr);
}

void plusBadge(const Canvas& c, double cx, double cy, double r) {
  badge(c, cx, cy, r, kGreen, kGreenEdge);
  // Arm length and stroke width follow the badge radius: r = 3.8 gives arms of 2.09 and a stroke
  // 1.444 wide.
  plus(c, cx, cy, r * 0.55, r * 0.38);
}

void star(const Canvas& c, double cx, double cy, double r) {
  cairo_t* cr = c.cr;
  for (int i = 0; i < 10; ++i) {
    // Ten points alternate between the outer radius and 0.45 of it, 36 degrees apart, starting
    // straight up at -pi / 2, which gives five tips.
    const double a = -kPi / 2 + i * kPi / 5, rr = i % 2 ? r * 0.45 : r;
    if (i == 0) cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    else cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  c.shaded(cy - r, cy + r, lighter(kStar, 0.5), kStar);
  c.edge(kStarEdge);
}

// A round sign with a white symbol drawn by symbol().
void sign(const Canvas& c, Rgb fill, Rgb edgeColour, const std::function<void()>& symbol) {
  // The disc is fixed at the centre of the 16-unit grid with radius 7.2, so it spans 0.8 to 15.2,
  // the range the gradient uses.
  cairo_arc(c.cr, 8, 8, 7.2, 0, 2 * kPi);
  c.shaded(0.8, 15.2, lighter(fill, 0.35), fill);
  c.edge(edgeColour);
  // White is left as the source, so symbol() only has to build its paths and stroke or fill them.
  c.set(kPage);
  symbol();
}

// Three stacked layers, the sign of a layered picture.
void layers(const Canvas& c, double cx, double top, double w, double step) {
  cairo_t* cr = c.cr;
  const Rgb shades[] = {hex(0x204a87), kBlue, kBlueLight};
  // Drawn from the bottom layer (i = 2) up, so each higher diamond covers the one below, and
  // shades[2 - i] gives the top layer the last shade. Each diamond is 0.6 × w tall. In Convert, w
  // = 7.2 and step 1.5 put the top corner at 7.3 and the lowest point at 7.3 + 3 + 4.32 = 14.62.
  for (int i = 2; i >= 0; --i) {
    const double y = top + i * step, hh = w * 0.3;
    cairo_move_to(cr, cx - w / 2, y + hh);
    cairo_line_to(cr, cx, y);
    cairo_line_to(cr, cx + w / 2, y + hh);
    cairo_line_to(cr, cx, y + 2 * hh);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    c.fillStroke(shades[2 - i], kBlueEdge);
  }
}

void gear(const Canvas& c, double cx, double cy, double r, int teeth) {
  cairo_t* cr = c.cr;
  // Teeth rise from 74% to 100% of r.
  const double inner = r * 0.74;
  for (int i = 0; i < teeth; ++i) {
    // w is half the angle each tooth gets. A tooth's base spans ±0.95 w at the inner radius and
    // its top ±0.45 w at r, so with 8 teeth the base covers 42.75 of its 45 degrees.
    const double a = 2 * kPi * i / teeth, w = kPi / teeth;
    const double pts[][2] = {{a - w * 0.95, inner}, {a - w * 0.45, r}, {a + w * 0.45, r},
                             {a + w * 0.95, inner}};
    for (const auto& p : pts) {
      const double x = cx + p[1] * std::cos(p[0]), y = cy + p[1] * std::sin(p[0]);
      // Only the very first point starts the path; every later point, across all teeth, continues
      // it, so the outline is one closed polygon.
      if (i == 0 && &p == &pts[0]) cairo_move_to(cr, x, y);
      else cairo_line_to(cr, x, y);
    }
  }
  cairo_close_path(cr);
  // The hole is a separate sub-path traced the opposite way, so under cairo's default winding rule
  // it is left unfilled.
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, cx, cy, r * 0.32, 2 * kPi, 0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  c.shaded(cy - r, cy + r, lighter(kSteel, 0.5), kSteel);
  c.edge(kSteelEdge);
}

void envelope(const Canvas& c, double x, double y, double w, double h) {
  cairo_t* cr = c.cr;
  // The body is filled and outlined first; the flap and the two lower folds are then stroked
  // together as one open path.
  cairo_rectangle(cr, x, y, w, h);
  c.shaded(y, y + h, kPage, kPageShade);
  c.edge(kPageEdge);
  cairo_move_to(cr, x, y);
  // The flap's point sits at 58% of the height, and the inner ends of the folds sit at 45%.
  cairo_line_to(cr, x + w / 2, y + h * 0.58);
  cairo_line_to(cr, x + w, y);
  cairo_move_to(cr, x, y + h);
  cairo_line_to(cr, x + w * 0.38, y + h * 0.45);
  cairo_move_to(cr, x + w, y + h);
  cairo_line_to(cr, x + w * 0.62, y + h * 0.45);
  c.edge(kPageEdge);
}

void globe(const Canvas& c, double cx, double cy, double r) {
  cairo_t* cr = c.cr;
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  c.shaded(cy - r, cy + r, kBlueLight, kBlue);
  // Clears the disc path that shaded() left, before the same disc is set again as a clip.
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  // Clipping keeps land and lines inside the globe. The outline is drawn after the restore so the
  // clip does not halve it.
  cairo_clip(cr);
  // Land masses.
  cairo_move_to(cr, cx - r * 0.9, cy - r * 0.3);
  cairo_curve_to(cr, cx - r * 0.5, cy - r * 0.9, cx - r * 0.1, cy - r * 0.6, cx - r * 0.2,
                 cy - r * 0.1);
  cairo_curve_to(cr, cx - r * 0.3, cy + r * 0.3, cx - r * 0.1, cy + r * 0.5, cx - r * 0.35,
                 cy + r * 0.95);
  cairo_line_to(cr, cx - r, cy + r * 0.2);
  cairo_close_path(cr);
  cairo_move_to(cr, cx + r * 0.2, cy - r * 0.8);
  cairo_curve_to(cr, cx + r * 0.7, cy - r * 0.7, cx + r * 0.9, cy - r * 0.2, cx + r * 0.6,
                 cy + r * 0.1);
  cairo_curve_to(cr, cx + r * 0.4, cy + r * 0.4, cx + r * 0.55, cy + r * 0.7, cx + r * 0.3,
                 cy + r * 0.6);
  cairo_curve_to(cr, cx + r * 0.1, cy + r * 0.2, cx + r * 0.05, cy - r * 0.3, cx + r * 0.2,
                 cy - r * 0.8);
  c.set(kHill);
  cairo_fill(cr);
  // Meridian and parallels.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Scaling x by 0.45 turns the circle into the meridian ellipse. The path keeps that shape after
  // the restore, while the stroke width below is taken unscaled, so the line is not thinner on its
  // sides.
  cairo_scale(cr, 0.45, 1);
  cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_move_to(cr, cx - r, cy);
  cairo_line_to(cr, cx + r, cy);
  // Meridian and equator share one stroke in translucent white.
  c.set(kPage, 0.55);
  cairo_set_line_width(cr, c.line * 0.8);
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  c.edge(kBlueEdge);
}

void magnifier(const Canvas& c, double cx, double cy, double r) {
  cairo_t* cr = c.cr;
  // 0.7071 approximates cos 45 degrees, so the handle starts on the rim at the lower right.
  const double d = r * 0.7071;
  cairo_move_to(cr, cx + d, cy + d);
  cairo_line_to(cr, cx + d + r * 0.9, cy + d + r * 0.9);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  c.set(kWoodEdge);
  cairo_set_line_width(cr, r * 0.62);
  // The handle is stroked first so the lens, filled next, covers its inner end.
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  c.set(kSky, 0.55);
  cairo_fill_preserve(cr);
  // The rim is 1.6 times the normal outline, heavier than the other shapes.
  c.edge(kSteelEdge, c.line * 1.6);
}

// A curved arrow round a circle, the sign of fetching something anew.
void circleArrow(const Canvas& c, double cx, double cy, double r, Rgb fill, Rgb edgeColour) {
  cairo_t* cr = c.cr;
  // The band is t = 0.32 r wide and sweeps from a0 = -0.35 pi to 1.3 pi, 1.65 pi in all; with r =
  // 5.6, as in Updates, t is 1.792.
  const double t = r * 0.32, a0 = -kPi * 0.35, a1 = kPi * 1.3;
  cairo_arc(cr, cx, cy, r + t / 2, a0, a1);
  // Going back along the inner edge closes the band as one ring segment.
  cairo_arc_negative(cr, cx, cy, r - t / 2, a1, a0);
  cairo_close_path(cr);
  // The head at the start of the arc, pointing along it backwards.
  const double hx = cx + r * std::cos(a0), hy = cy + r * std::sin(a0);
  const double tx = -std::sin(a0), ty = std::cos(a0);  // tangent (direction of growth)
  const double nx = std::cos(a0), ny = std::sin(a0);
  // The head's base crosses the band 1.4 t to each side of its centre line, and its tip lies 1.9 t
  // back along the tangent, beyond the band's start.
  cairo_move_to(cr, hx + nx * t * 1.4, hy + ny * t * 1.4);
  cairo_line_to(cr, hx - tx * t * 1.9, hy - ty * t * 1.9);
  cairo_line_to(cr, hx - nx * t * 1.4, hy - ny * t * 1.4);
  cairo_close_path(cr);
  // The winding fill makes the overlapping head and band fill as one shape.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  c.shaded(cy - r, cy + r, lighter(fill, 0.35), fill);
  c.edge(edgeColour);
}

using Drawing = std::function<void(const Canvas&)>;

const std::map<std::string_view, Drawing>& drawings() {
  // Built once, on the first call; the keys view string literals, which last for the whole
  // program. Lookups are exact and case-sensitive.
  static const std::map<std::string_view, Drawing> table = {
      {"New",
       [](const Canvas& c) {
         page(c, 2.5, 1.5, 10, 13);
         plusBadge(c, 11.5, 11.5, 3.8);
       }},
      {"Add",
       [](const Canvas& c) {
         photo(c, 0.5, 2.5, 12, 9);
         plusBadge(c, 11.5, 11.5, 3.8);
       }},
      {"InFiles",
       [](const Canvas& c) {
         photo(c, 4.5, 1.5, 11, 8.5);
         photo(c, 0.5, 5.5, 11, 8.5);
       }},
      {"InFolder",
       [](const Canvas& c) {
         // The photo is drawn inside the folder's contents callback, between its back and its
         // front.
         folder(c, 0.5, 2.5, 14.5, 12, [&] { photo(c, 3, 0.8, 10, 7.5); });
       }},
      {"OutFolder",
       [](const Canvas& c) {
         folder(c, 0.5, 3.5, 14.5, 11);
         // Angle pi / 2 turns the arrow to point down into the folder.
         arrow(c, 8.3, 6.6, 9.4, kPi / 2, 3.2, kBlue, kBlueEdge);
       }},
      {"OutFormat", [](const Canvas& c) { layers(c, 8, 1.0, 14, 2.8); }},
      {"FavFolder",
       [](const Canvas& c) {
         folder(c, 0.5, 2.5, 14.5, 12);
         star(c, 10.8, 10.4, 4.4);
       }},
      {"ImportFiles",
       [](const Canvas& c) {
         page(c, 5.5, 1.5, 10, 13);
         arrow(c, 5.6, 8.5, 9.2, 0, 3.4, kGreen, kGreenEdge);
       }},
      {"ExportFiles",
       [](const Canvas& c) {
         page(c, 0.5, 1.5, 10, 13);
         arrow(c, 10.6, 8.5, 9.2, 0, 3.4, kBlue, kBlueEdge);
       }},
      {"Exit",
       [](const Canvas& c) {
         cairo_t* cr = c.cr;
         cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);  // no spike past the frame
         cairo_rectangle(cr, 1.5, 0.5, 9, 15);  // the door frame
         c.fillStroke(hex(0x3a2a1a), kWoodEdge);
         cairo_move_to(cr, 1.5, 0.5);  // the door, swung open towards us
         // The door shares the frame's top-left corner and left edge and widens to 6.5, so it
         // seems to stand open.
         cairo_line_to(cr, 6.5, 2.2);
         cairo_line_to(cr, 6.5, 15.5);
         cairo_line_to(cr, 1.5, 15.5);
         cairo_close_path(cr);
         c.shaded(0.5, 15.5, lighter(kWood, 0.3), kWood);
         c.edge(kWoodEdge);
         cairo_arc(cr, 5.3, 9, 0.7, 0, 2 * kPi);
         c.set(kStar);
         cairo_fill(cr);
         arrow(c, 10.6, 8.5, 9.2, 0, 3.4, kRed, kRedEdge);
       }},
      {"Copy",
       [](const Canvas& c) {
         page(c, 0.5, 0.5, 9, 11.5);
         page(c, 6.5, 4, 9, 11.5);
       }},
      {"Delete",
       [](const Canvas& c) {
         cairo_t* cr = c.cr;
         cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
         // Two passes over the same cross: a wide dark stroke, then a narrower red one on top,
         // which leaves a dark outline 0.9 wide on each side.
         for (const auto& [width, colour] : {std::pair{4.6, kRedEdge}, std::pair{2.8, kRed}}) {
           cairo_move_to(cr, 3, 3);
           cairo_line_to(cr, 13, 13);
           cairo_move_to(cr, 13, 3);
           cairo_line_to(cr, 3, 13);
           c.set(colour);
           cairo_set_line_width(cr, width);
           cairo_stroke(cr);
         }
       }},
      {"SelectAll",
       [](const Canvas& c) {
         cairo_t* cr = c.cr;
         for (int row = 0; row < 2; ++row) {
           // A two-by-two grid of 5-unit photos at 6-unit steps, spanning 2.5 to 13.5.
           for (int col = 0; col < 2; ++col) photo(c, 2.5 + col * 6, 2.5 + row * 6, 5, 5);
         }
         cairo_rectangle(cr, 0.5, 0.5, 15, 15);
         c.set(kBlue, 0.18);
         cairo_fill_preserve(cr);
         const double dash[] = {1.5, 1};
         cairo_set_dash(cr, dash, 2, 0);
         c.edge(kBlueEdge);
         // Resets the dash so later strokes in the same context are solid.
         cairo_set_dash(cr, nullptr, 0, 0);
       }},
      {"Convert",
       [](const Canvas& c) {
         // The photo at the top left, the layers of a PSD file at the bottom
         // right and a green arrow from one to the other, all inside the
         // square with their outlines; the layers' corners and the arrow's
         // point stay clear of the right and bottom edges, as the photo's
         // frame lies along the left and top ones.
         photo(c, 0.5, 0.5, 9, 7);
         layers(c, 11, 7.3, 7.2, 1.5);
         cairo_t* cr = c.cr;
         // The curve is stroked twice, dark at 3.0 and then green at 1.5, giving a shaft with a
         // dark edge 0.75 wide; stroke_preserve keeps the path for the second pass.
         cairo_move_to(cr, 2.4, 8);
         cairo_curve_to(cr, 2.4, 11.8, 4.2, 11.8, 5.9, 11.8);
         c.set(kGreenEdge);
         cairo_set_line_width(cr, 3.0);
         cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
         cairo_stroke_preserve(cr);
         c.set(kGreen);
         cairo_set_line_width(cr, 1.5);
         cairo_stroke(cr);
         // The head's base at x 5.6 lies before the curve's end at 5.9, so shaft and head meet
         // with no gap. Its tip at 8.2 is on the shaft's line, y = 11.8.
         cairo_move_to(cr, 5.6, 9.4);
         cairo_line_to(cr, 8.2, 11.8);
         cairo_line_to(cr, 5.6, 14.2);
         cairo_close_path(cr);
         c.fillStroke(kGreen, kGreenEdge);
       }},
      {"Error",
       [](const Canvas& c) {
         sign(c, kRed, kRedEdge, [&] {
           cairo_t* cr = c.cr;
           // An exclamation mark, a round-capped bar and a dot, both in the white that sign() left
           // as source.
           cairo_move_to(cr, 8, 3.6);
           cairo_line_to(cr, 8, 9.2);
           cairo_set_line_width(cr, 2.4);
           cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
           cairo_stroke(cr);
           cairo_arc(cr, 8, 12, 1.3, 0, 2 * kPi);
           cairo_fill(cr);
         });
       }},
      {"Preferences", [](const Canvas& c) { gear(c, 8, 8, 7.3, 8); }},
      {"CustomConverter",
       [](const Canvas& c) {
         page(c, 0.5, 0.5, 10, 13);
         magnifier(c, 9.0, 8.3, 3.4);
       }},
      {"Help",
       [](const Canvas& c) {
         sign(c, kBlue, kBlueEdge, [&] {
           cairo_t* cr = c.cr;
           // The question mark's hook: an arc over the top, then a curve down to the stem's end at
           // (8, 10).
           cairo_arc(cr, 8, 6.2, 2.5, kPi * 1.05, kPi * 2.25);
           cairo_curve_to(cr, 9.2, 8.7, 8, 8.8, 8, 10);
           cairo_set_line_width(cr, 2.1);
           cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
           cairo_stroke(cr);
           cairo_arc(cr, 8, 12.4, 1.2, 0, 2 * kPi);
           cairo_fill(cr);
         });
       }},
      {"Email", [](const Canvas& c) { envelope(c, 0.5, 3.5, 15, 10); }},
      {"Web", [](const Canvas& c) { globe(c, 8, 8, 7.2); }},
      {"Updates",
       [](const Canvas& c) {
         circleArrow(c, 8, 8, 5.6, kGreen, kGreenEdge);
         // Drawn after the ring, so the downward arrow lies over it.
         arrow(c, 8, 8, 6.5, kPi / 2, 2.4, kBlue, kBlueEdge);
       }},
      {"About",
       [](const Canvas& c) {
         sign(c, kBlue, kBlueEdge, [&] {
           cairo_t* cr = c.cr;
           cairo_arc(cr, 8, 4.4, 1.3, 0, 2 * kPi);
           cairo_fill(cr);
           cairo_rectangle(cr, 6.9, 6.6, 2.2, 6.4);
           cairo_fill(cr);
         });
       }},
  };
  return table;
}

}  // namespace

// Lists the same 22 names that drawings() has entries for. The two must be kept in step, since
// DrawIcon only knows the table.
const std::vector<std::string_view>& IconNames() {
  static const std::vector<std::string_view> names = {
      "New",         "Add",       "InFiles", "InFolder",  "OutFolder",   "OutFormat",
      "FavFolder",   "ImportFiles", "ExportFiles", "Exit", "Copy",       "Delete",
      "SelectAll",   "Convert",   "Error",   "Preferences", "CustomConverter",
      "Help",        "Email",     "Web",     "Updates",   "About",
  };
  return names;
}

bool DrawIcon(cairo_t* cr, std::string_view name, int size) {
  const auto it = drawings().find(name);
  if (it == drawings().end()) return false;
  // The grid is 16 units, so scale is size / 16: 16 gives 1 and 48 gives 3.
  const double scale = size / 16.0;
  // Outline width in pixels: one at menu sizes, growing slowly above.
  const double pixels = size <= 24 ? 1.0 : size / 24.0;
  // Saved and restored so the scale and the line join do not stay on the caller's context.
  cairo_save(cr);
  cairo_scale(cr, scale, scale);
  // Each drawing starts from miter joins, whatever the caller had set; the drawings switch to
  // round joins where they need them.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  // The line width in grid units is pixels / scale: size 16 gives 1 / 1 = 1 and size 48 gives 2 /
  // 3. Above 24 it is always 16 / 24, a fixed share of the icon.
  it->second(Canvas{cr, pixels / scale});
  cairo_restore(cr);
  return true;
}

int PixelsOutsideBox(std::string_view name, int size) {
  // The drawing on a larger surface, the box in its middle: whatever it
  // paints around the box would be cut off in the picture.
  const int margin = size;
  const int side = size + 2 * margin;
  // A new image surface starts fully transparent, so any nonzero alpha found later is paint.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
  cairo_t* cr = cairo_create(surface);
  // Moves the icon's box to the middle: for size 16 the surface is 48 × 48 and the box covers 16
  // to 31 on both axes.
  cairo_translate(cr, margin, margin);
  const bool drawn = DrawIcon(cr, name, size);
  cairo_destroy(cr);
  // Flushing finishes cairo's drawing before the pixel memory is read directly.
  cairo_surface_flush(surface);
  int outside = 0;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // When the name has no drawing, the loop never runs and the count stays 0.
  for (int y = 0; y < side && drawn; ++y) {
    // Rows are stride bytes apart, which may be more than side × 4.
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < side; ++x) {
      const bool inBox = x >= margin && x < margin + size && y >= margin && y < margin + size;
      // In ARGB32 each pixel is a native 32-bit word with alpha in the top byte.
      if (!inBox && (row[x] >> 24) != 0) ++outside;
    }
  }
  cairo_surface_destroy(surface);
  return outside;
}

void DrawBanner(cairo_t* cr) {
  constexpr int kWidth = 360, kHeight = 40;
  // A diagonal gradient from the top-left to the bottom-right corner of the 360 × 40 area.
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, kWidth, kHeight);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.11, 0.25, 0.50);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.30, 0.55, 0.85);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  // A soft light band along the bottom.
  cairo_rectangle(cr, 0, kHeight - 3, kWidth, 3);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
  cairo_fill(cr);

  cairo_save(cr);
  // The 32-pixel icon sits 6 from the left and 3 from the top, covering 6 to 38 across and 3 to 35
  // down within the 40-unit height.
  cairo_translate(cr, 6, 3);
  DrawIcon(cr, "Convert", 32);
  cairo_restore(cr);

  // The title starts at x 48, just right of the icon's right edge at 38, with its baseline at 26.
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 19);
  cairo_move_to(cr, 48, 26);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_show_text(cr, "Vistrane JPG to PSD");
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  cairo_text_extents_t extents;
  const char* tagline = "JPEG to Photoshop";
  cairo_text_extents(cr, tagline, &extents);
  // Right-aligns the tagline: its advance is measured first, so it ends 10 units from the right
  // edge, on the title's baseline.
  cairo_move_to(cr, kWidth - 10 - extents.x_advance, 26);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
  cairo_show_text(cr, tagline);
}

}  // namespace kelvaro::artwork
