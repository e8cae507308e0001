// Text measuring and drawing on a canvas with pango.
#include <glib.h>
#include <pango/pangocairo.h>

#include <memory>
#include <mutex>
#include <string>

#include "platform/c_handle.h"
#include "platform/canvas.h"
#include "platform/canvas_context.h"
#include "platform/text_lock.h"

namespace kelvaro::platform {
namespace {

using FontOptions = CHandle<cairo_font_options_t, cairo_font_options_destroy>;
using FontDescription = CHandle<PangoFontDescription, pango_font_description_free>;
using AttrList = CHandle<PangoAttrList, pango_attr_list_unref>;
using Layout = CHandle<PangoLayout, g_object_unref>;

// One line of text laid out for a cairo context in the requested mode.
// Raster mode switches antialiasing off for glyphs and for the underline
// and strike-out bars, and keeps the metrics hinted to whole pixels.
Layout makeLayout(cairo_t* cr, const WatermarkFont& font, std::string_view text, TextMode mode) {
  FontOptions options(cairo_font_options_create());
  if (mode == TextMode::Raster) {
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_ON);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  } else {
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
  }
  cairo_set_font_options(cr, options.get());

  Layout layout(pango_cairo_create_layout(cr));
  FontDescription description(pango_font_description_new());
  pango_font_description_set_family(description.get(), font.family.c_str());
  pango_font_description_set_absolute_size(description.get(), font.pixelSize * PANGO_SCALE);
  pango_font_description_set_weight(description.get(),
                                    font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description.get(),
                                   font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(layout.get(), description.get());

  AttrList attributes(pango_attr_list_new());
  if (font.underline) pango_attr_list_insert(attributes.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (font.strikeOut) pango_attr_list_insert(attributes.get(), pango_attr_strikethrough_new(TRUE));
  pango_layout_set_attributes(layout.get(), attributes.get());

  // A line break inside the text is a character like any other here: the
  // caller splits lines itself.
  pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
  // The text comes from settings files and command lines and need not be
  // valid UTF-8; pango wants it valid.
  CHandle<gchar, g_free> valid(
      g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
  pango_layout_set_text(layout.get(), valid.get(), -1);
  return layout;
}

void setSource(cairo_t* cr, Color c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

}  // namespace

TextExtent Canvas::measureText(const WatermarkFont& font, std::string_view text,
                               TextMode mode) const {
  std::lock_guard<std::mutex> lock(TextLock());
  CairoContext cr(cairo_create(surface_.get()));
  Layout layout = makeLayout(cr.get(), font, text, mode);
  if (mode == TextMode::Raster) {
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
    return {static_cast<double>(logical.width), static_cast<double>(logical.height)};
  }
  PangoRectangle logical;
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  return {static_cast<double>(logical.width) / PANGO_SCALE,
          static_cast<double>(logical.height) / PANGO_SCALE};
}

void Canvas::drawText(const WatermarkFont& font, double x, double y, std::string_view text,
                      Color textColor, TextMode mode) {
  std::lock_guard<std::mutex> lock(TextLock());
  CairoContext cr(cairo_create(surface_.get()));
  Layout layout = makeLayout(cr.get(), font, text, mode);
  setSource(cr.get(), textColor);
  cairo_move_to(cr.get(), x, y);
  pango_cairo_show_layout(cr.get(), layout.get());
}

void Canvas::drawTextOnBackground(const WatermarkFont& font, int x, int y, std::string_view text,
                                  Color textColor, Color backColor) {
  std::lock_guard<std::mutex> lock(TextLock());
  CairoContext cr(cairo_create(surface_.get()));
  Layout layout = makeLayout(cr.get(), font, text, TextMode::Raster);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
  // The box takes the background colour as it is, so a translucent
  // background does not grow more opaque where the box overlaps one drawn
  // before it.
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  setSource(cr.get(), backColor);
  cairo_rectangle(cr.get(), x + logical.x, y + logical.y, logical.width, logical.height);
  cairo_fill(cr.get());
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
  setSource(cr.get(), textColor);
  cairo_move_to(cr.get(), x, y);
  pango_cairo_show_layout(cr.get(), layout.get());
}

}  // namespace kelvaro::platform
