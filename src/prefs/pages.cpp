/*
 * Builds every row and area of the nine preference pages into a PageLayout. Builder keeps a cursor
 * of current page, current area and next line number. Each page function first calls page(), which
 * points the cursor at that page's own area, then adds rows that take consecutive lines in that
 * area; a subArea() call opens a new area on the same page and restarts the lines. Labels and
 * fixed entries are looked up in the string table's "Preferences" section, and each row's settings
 * field comes from FindField. Lists whose entries depend on data only get a ListSource here and
 * stay empty.
 */
#include "prefs/pages.h"

#include <initializer_list>
#include <span>
#include <string>

#include <cstdint>
#include <limits>

#include "engine/formats.h"
#include "engine/psd_writer.h"
#include "platform/watermark_font.h"
#include "settings/font_flags.h"

namespace kelvaro::prefs {

namespace {

using Keys = std::span<const std::string_view>;
using KeyList = std::initializer_list<std::string_view>;

// Entry keys shared by several lists; list() gives each entry its position as data, so the order
// here decides which data each text carries.
constexpr std::string_view kFrameLoading[] = {"All Frames", "First Frame", "Middle Frame",
                                              "Last Frame", "Random Frame"};
constexpr std::string_view kBoundary[] = {"Bound Image", "Bound Frame"};
constexpr std::string_view kPosition[] = {"Top-Left",    "Top-Center",    "Top-Right",
                                          "Middle-Left", "Middle-Center", "Middle-Right",
                                          "Bottom-Left", "Bottom-Center", "Bottom-Right"};
constexpr std::string_view kPixels[] = {"Pixels"};
// Bounds for the sliders and number fields below, lower value first.
constexpr Range kAngle = {0, 360};
constexpr Range kOpacity = {1, 255};
constexpr Range kQuality = {1, 100};
constexpr Range kScale = {1, 200};
// Number fields: each takes only what its setting can use. Sizes in pixels
// (or percent) go up to the largest side a PSD file may have; only offsets,
// and the leading that may pull lines together, go below 0.
constexpr int kSide = static_cast<int>(engine::kMaxPsdSide);
constexpr Range kSize = {0, kSide};
constexpr Range kOffset = {-kSide, kSide};
constexpr Range kFontPoints = {1, platform::kMaxWatermarkFontPoints};
// The RAW header size may be any non-negative 32-bit byte count.
constexpr Range kBytes = {0, std::numeric_limits<int32_t>::max()};

// Appends rows to the layout at the cursor: rows go to area_ at line line_, and page_ is the page
// that any new sub-area belongs to.
class Builder {
 public:
  // Areas 0..8 are created here, one per page, named by kPageKeys and not marked as sub-areas, so
  // page(index) can index them directly and every subArea lands after them.
  Builder(text::StringTable& strings, PageLayout& layout) : strings_(strings), layout_(layout) {
    for (int page = 0; page < kPageCount; ++page) {
      layout_.areas.push_back(Area{page, kPageKeys[static_cast<size_t>(page)], false, 0, 0, false});
    }
  }

  void page(int index, int innerWidth = 0, int innerHeight = 0) {
    page_ = index;
    area_ = index;
    line_ = 0;
    Area& a = layout_.areas[static_cast<size_t>(index)];
    a.innerWidth = innerWidth;
    a.innerHeight = innerHeight;
  }

  // Appends a sub-area of the current page, marked true, and makes it the target of the following
  // rows until the next page() or subArea() call.
  void subArea(std::string_view name, int innerWidth = 0, int innerHeight = 0) {
    layout_.areas.push_back(Area{page_, name, true, innerWidth, innerHeight, false});
    area_ = static_cast<int>(layout_.areas.size()) - 1;
    line_ = 0;
  }

  // Appends one row at the cursor's area and line, then advances the line. The returned reference
  // points into layout_.rows and is only good until the next row is added, since push_back may
  // move the vector's elements.
  Row& add(std::string_view section, std::string_view key, std::string_view labelKey,
           Editor editor) {
    Row row;
    row.section = section;
    row.key = key;
    row.field = FindField(section, key);
    row.labelKey = labelKey;
    row.label = text(labelKey);
    row.editor = editor;
    row.area = area_;
    row.line = line_++;
    layout_.rows.push_back(std::move(row));
    return layout_.rows.back();
  }

  // Fills the entries from keys, each entry's data being its position: {"None", "RLE"} gives
  // "None" data 0 and "RLE" data 1.
  Row& list(std::string_view section, std::string_view key, std::string_view labelKey,
            Keys entryKeys) {
    Row& row = add(section, key, labelKey, Editor::List);
    int position = 0;
    for (std::string_view entryKey : entryKeys)
      row.entries.push_back({text(entryKey), position++, {}});
    return row;
  }

  // Lets page functions pass a braced list of keys by viewing it as a span.
  Row& list(std::string_view section, std::string_view key, std::string_view labelKey,
            KeyList entryKeys) {
    return list(section, key, labelKey, Keys(entryKeys.begin(), entryKeys.size()));
  }

  // Leaves the entries empty for the model to fill from source; picture tells which image each
  // entry shows.
  Row& listOf(std::string_view section, std::string_view key, std::string_view labelKey,
              ListSource source, EntryPicture picture = EntryPicture::None) {
    Row& row = add(section, key, labelKey, Editor::List);
    row.source = source;
    row.picture = picture;
    return row;
  }

  // A watermark colour list with its "..." button and the list it shows.
  Row& colorList(std::string_view key, std::string_view labelKey, std::string_view listKey) {
    Row& row = listOf("Watermark", key, labelKey, ListSource::Colors, EntryPicture::Swatch);
    row.chooser = Chooser::ColorList;
    // The row's own key holds the current colour, while listField points at the setting holding
    // the list of colours that the list shows and the "..." button adds to.
    row.listField = FindField("Watermark", listKey);
    return row;
  }

  Row& check(std::string_view section, std::string_view key, std::string_view labelKey) {
    return add(section, key, labelKey, Editor::Check);
  }

  // A check box never shown, on no line: it carries its stored value
  // through OK.
  Row& carried(std::string_view section, std::string_view key, std::string_view labelKey) {
    Row& row = check(section, key, labelKey);
    row.visible = false;
    row.line = kNoLine;
    // add() advanced the line; undoing it lets the next row take the line this hidden row would
    // have used.
    --line_;
    return row;
  }

  // Unit texts are looked up like labels. A unitField is set only when unitKey is given: the Image
  // Width row of Transform has units Pixels and Percent and stores its choice in "Image Width
  // Unit", while RAW Image Width has one unit and no unit field.
  Row& number(std::string_view section, std::string_view key, std::string_view labelKey,
              Range range, Keys unitKeys, std::string_view unitKey = {}) {
    Row& row = add(section, key, labelKey, Editor::Number);
    row.numberRange = range;
    for (std::string_view unit : unitKeys) row.units.push_back(text(unit));
    if (!unitKey.empty()) row.unitField = FindField(section, unitKey);
    return row;
  }

  Row& number(std::string_view section, std::string_view key, std::string_view labelKey,
              Range range, KeyList unitKeys, std::string_view unitKey = {}) {
    return number(section, key, labelKey, range, Keys(unitKeys.begin(), unitKeys.size()), unitKey);
  }

  // The slider and the spin box start with the same range; a caller may change sliderRange
  // afterwards, as Adjustment does.
  Row& slider(std::string_view section, std::string_view key, std::string_view labelKey,
              Range range) {
    Row& row = add(section, key, labelKey, Editor::SliderSpin);
    row.sliderRange = range;
    row.spinRange = range;
    return row;
  }

  Row& color(std::string_view section, std::string_view key, std::string_view labelKey) {
    return add(section, key, labelKey, Editor::ColorButton);
  }

  Row& textField(std::string_view section, std::string_view key, std::string_view labelKey) {
    return add(section, key, labelKey, Editor::Text);
  }

  Row& date(std::string_view section, std::string_view key, std::string_view labelKey) {
    return add(section, key, labelKey, Editor::Date);
  }

  // Every label, entry, unit and tip is looked up in the "Preferences" section.
  std::string text(std::string_view key) { return strings_.LocalizedString("Preferences", key); }

 private:
  text::StringTable& strings_;
  PageLayout& layout_;
  int page_ = 0;
  int area_ = 0;
  int line_ = 0;
};

void general(Builder& b) {
  // The language list has one literal entry, "English" with data 0, which is not looked up in
  // strings.
  b.page(0);
  Row& language = b.listOf("General", "Language", "Language", ListSource::Literal);
  language.entries.push_back({"English", 0, {}});
  b.list("General", "Update Range", "Check for Updates",
         {"Every day", "Every week", "Every month", "Every 3 months", "Every 6 months", "Never"});
  b.check("General", "Save Window Position", "Save window position");
}

void interface(Builder& b) {
  b.page(1);
  b.listOf("Interface", "UI Theme", "UI Theme", ListSource::Themes);
  b.list("Interface", "UI Size", "UI Size", {"Small", "Medium", "Large"});
}

// The Format list sits on the page's own area; each format with options gets a sub-area named by
// its extension, holding the rows added until the next subArea call.
void input(Builder& b) {
  b.page(2);
  b.listOf("Input", "Format", "Input Format", ListSource::InputFormats, EntryPicture::NewIcon);
  b.subArea("dds");
  b.list("Input", "DDS Load As", "Load As", {"Auto", "BGRA", "RGBA"});
  b.subArea("gif");
  b.list("Input", "GIF Frame Loading", "Frame Loading", kFrameLoading);
  b.subArea("ico");
  b.list("Input", "ICO Frame Loading", "Frame Loading", kFrameLoading);
  b.subArea("psd");
  b.list("Input", "PSD Color Mode", "Color Mode", {"RGB", "CMYK", "LAB"});
  b.subArea("raw");
  b.list("Input", "RAW Load As", "Load As", {"Auto", "RGB8", "RGB16", "RGB24", "RGB48HS", "RGB48"});
  // The header size takes kBytes, so it may reach the largest 32-bit value rather than kSide.
  b.number("Input", "RAW Header Size", "Header Size", kBytes, {"Bytes"});
  b.number("Input", "RAW Image Width", "Image Width", kSize, kPixels);
  b.number("Input", "RAW Image Height", "Image Height", kSize, kPixels);
  b.list("Input", "RAW Tone Mapping", "Tone Mapping",
         {"None", "Linear", "Adaptive Logarithmic", "DR Reduction", "Gradient Domain"});
  b.subArea("tiff");
  b.list("Input", "TIFF Frame Loading", "Frame Loading", kFrameLoading);
}

// The sub-area of one output format: its bits-per-pixel row first.
void outputSubArea(Builder& b, std::string_view format, std::string_view bppKey) {
  b.subArea(format);
  Row& depths = b.listOf("Output", bppKey, "Bits Per Pixel", ListSource::Depths);
  // "Auto" is always the first entry, with data 0.
  depths.entries.push_back({b.text("Auto"), 0, {}});
  // Splits the comma list of allowed depths; each entry shows the depth text and carries its
  // number as data. If AllowedDepths gave "8,24", the entries would be Auto (0), "8" (8) and "24"
  // (24); an empty string adds nothing after Auto.
  const std::string allowed = engine::AllowedDepths(format);
  for (size_t start = 0; start < allowed.size();) {
    size_t comma = allowed.find(',', start);
    if (comma == std::string::npos) comma = allowed.size();
    const std::string depth = allowed.substr(start, comma - start);
    depths.entries.push_back({depth, std::stoi(depth), {}});
    start = comma + 1;
  }
}

// After each outputSubArea call, the rows that follow land in that format's sub-area until the
// next call.
void output(Builder& b) {
  b.page(3);
  b.listOf("Output", "Format", "Output Format", ListSource::OutputFormats, EntryPicture::NewIcon);
  outputSubArea(b, "bmp", "BMP BPP");
  b.list("Output", "BMP Compression", "Compression", {"None", "RLE"});
  b.list("Output", "BMP Color Table", "Color Table", {"Auto", "Exact"});
  outputSubArea(b, "dds", "DDS BPP");
  outputSubArea(b, "exr", "EXR BPP");
  b.list("Output", "EXR Compression", "Compression", {"None", "ZIP", "PIZ", "PXR24", "B44"});
  outputSubArea(b, "gif", "GIF BPP");
  outputSubArea(b, "hdr", "HDR BPP");
  outputSubArea(b, "ico", "ICO BPP");
  outputSubArea(b, "j2k", "J2K BPP");
  outputSubArea(b, "jng", "JNG BPP");
  outputSubArea(b, "jp2", "JP2 BPP");
  outputSubArea(b, "jpg", "JPG BPP");
  b.slider("Output", "JPG Quality", "Image Quality", kQuality);
  b.list("Output", "JPG Chroma", "Chroma Subsampling", {"None", "Low", "Medium", "High"});
  b.list("Output", "JPG Save As", "Save As",
         {"Baseline Standard", "Baseline Simple", "Baseline Optimized", "Progressive"});
  outputSubArea(b, "jxr", "JXR BPP");
  outputSubArea(b, "pbm", "PBM BPP");
  outputSubArea(b, "pcx", "PCX BPP");
  // One entry, always selected; the row edits no field.
  b.list("Output", "PCX Compression", "Compression", {"RLE"});
  outputSubArea(b, "pfm", "PFM BPP");
  outputSubArea(b, "pgm", "PGM BPP");
  outputSubArea(b, "png", "PNG BPP");
  b.list("Output", "PNG Compression", "Compression", {"None", "ZLIB1", "ZLIB6", "ZLIB9"});
  b.check("Output", "PNG Interlaced", "Interlaced");
  outputSubArea(b, "ppm", "PPM BPP");
  outputSubArea(b, "psd", "PSD BPP");
  outputSubArea(b, "tga", "TGA BPP");
  b.list("Output", "TGA Compression", "Compression", {"None", "RLE"});
  outputSubArea(b, "tiff", "TIFF BPP");
  b.list("Output", "TIFF Compression", "Compression",
         {"None", "CCITTFAX3", "CCITTFAX4", "PACKBITS", "DEFLATE", "ADOBEDEFLATE", "LZW", "JPEG",
          "LOGLUV"});
  b.list("Output", "TIFF Color Mode", "Color Mode", {"RGB", "CMYK"});
  outputSubArea(b, "wbmp", "WBMP BPP");
  outputSubArea(b, "webp", "WEBP BPP");
  b.slider("Output", "WEBP Quality", "Image Quality", kQuality);
  outputSubArea(b, "xpm", "XPM BPP");
}

void transform(Builder& b) {
  // Transform and Adjustment give their page area an inner size; the other pages keep 0.
  b.page(4, 420, 375);
  b.check("Transform", "Do Image Rotation", "Image Rotation");
  b.list("Transform", "Image Rotation Type", "Rotation Type",
         {"Simple Rotation", "Advanced Rotation"});
  b.slider("Transform", "Image Rotation", "Rotation Angle", kAngle);
  b.color("Transform", "Image Rotation Back Color", "Background Color");
  b.check("Transform", "Do Image Resize", "Image Resize");
  // The chosen unit of width and height is stored in its own field, named by the last argument.
  b.number("Transform", "Image Width", "Image Width", kSize, {"Pixels", "Percent"},
           "Image Width Unit");
  b.number("Transform", "Image Height", "Image Height", kSize, {"Pixels", "Percent"},
           "Image Height Unit");
  b.check("Transform", "Keep Aspect Ratio", "Keep Aspect Ratio");
  b.list("Transform", "Image Resize Type", "Resize Type", {"All Images", "Large Images"});
  b.list("Transform", "Image Resize Algorithm", "Resize Algorithm",
         {"Box", "Bilinear", "Bspline", "Bicubic", "Catmullrom", "Lanczos"});
  b.check("Transform", "Do Image Flip Horizontal", "Image Flip Horizontal");
  b.check("Transform", "Do Image Flip Vertical", "Image Flip Vertical");
}

void adjustment(Builder& b) {
  b.page(5, 420, 285);
  // The spin box keeps -100..100 while the slider range is replaced by 0..200; the two are tied by
  // the Offset100 coupling.
  for (std::string_view key : {"Image Brightness", "Image Contrast"}) {
    Row& row = b.slider("Adjustment", key, key, {-100, 100});
    row.sliderRange = {0, 200};
    row.coupling = Coupling::Offset100;
  }
  // Gamma's 1..999 matches the range of hundredths that GammaHundredthsOf in values.cpp returns;
  // the Gamma coupling ties slider and spin box.
  b.slider("Adjustment", "Image Gamma", "Image Gamma", {1, 999}).coupling = Coupling::Gamma;
  b.check("Adjustment", "Image Invert", "Image Invert");
  b.check("Adjustment", "Do Image Greyscale", "Image Greyscale");
  b.check("Adjustment", "Do Image Threshold", "Image Threshold");
  b.slider("Adjustment", "Image Threshold", "Threshold Level", {0, 255});
  b.check("Adjustment", "Do Image Dither", "Image Dither");
  b.list("Adjustment", "Image Dither Algorithm", "Dither Algorithm",
         {"FS", "Bayer4", "Bayer8", "Bayer16", "Cluster6", "Cluster8", "Cluster16"});
}

void frame(Builder& b) {
  b.page(6);
  // The frame type list decides the frame; the "solid" sub-area holds the sizes, colours and
  // opacity of a solid frame.
  b.list("Frame", "Do Frame", "Frame Type", {"None", "Frame Solid"});
  b.subArea("solid", 420, 310);
  b.number("Frame", "Solid Left", "Left", kSize, kPixels);
  b.number("Frame", "Solid Right", "Right", kSize, kPixels);
  b.number("Frame", "Solid Top", "Top", kSize, kPixels);
  b.number("Frame", "Solid Bottom", "Bottom", kSize, kPixels);
  b.color("Frame", "Solid Left Color", "Left Color");
  b.color("Frame", "Solid Right Color", "Right Color");
  b.color("Frame", "Solid Top Color", "Top Color");
  b.color("Frame", "Solid Bottom Color", "Bottom Color");
  b.slider("Frame", "Solid Opacity", "Opacity", kOpacity);
}

void watermark(Builder& b) {
  b.page(7);
  b.list("Watermark", "Do Watermark", "Watermark Type",
         {"None", "Watermark Text", "Watermark Image"});

  b.subArea("text", 420, 610);
  b.textField("Watermark", "Text", "Text");
  // The current font is in "Font" and the list it shows is in "Fonts"; the "..." button goes
  // through the font chooser.
  Row& font = b.listOf("Watermark", "Font", "Font", ListSource::Fonts);
  font.chooser = Chooser::Font;
  font.listField = FindField("Watermark", "Fonts");
  b.number("Watermark", "Font Size", "Font Size", kFontPoints, {"Points"});
  b.number("Watermark", "Font Leading", "Font Leading", kOffset, kPixels);
  b.colorList("Font Color", "Font Color", "Font Colors");
  Row& style =
      b.list("Watermark", "Font Style", "Font Style", {"Regular", "Bold", "Italic", "Bold Italic"});
  // Replaces each entry's position by flags: the position is read as a FontStyle and its bold and
  // italic parts become kBoldFlag and kItalicFlag bits, so these entries must stay in FontStyle
  // order.
  for (Entry& e : style.entries) {
    const StyleFlags flags = FontStyleFlags(static_cast<FontStyle>(e.data));
    e.data = (flags.bold ? kBoldFlag : 0) | (flags.italic ? kItalicFlag : 0);
  }
  Row& effect =
      b.list("Watermark", "Font Effect", "Font Effect", {"None", "Underline", "Strikeout"});
  // Same conversion for effects: the position is read as a FontEffect and becomes kUnderlineFlag
  // and kStrikeOutFlag bits, so the order must follow FontEffect.
  for (Entry& e : effect.entries) {
    const EffectFlags flags = FontEffectFlags(static_cast<FontEffect>(e.data));
    e.data = (flags.underline ? kUnderlineFlag : 0) | (flags.strikeOut ? kStrikeOutFlag : 0);
  }
  b.check("Watermark", "Text Antialiasing", "Antialiasing");
  b.list("Watermark", "Text Alignment", "Text Alignment",
         {"Align Left", "Align Center", "Align Right"});
  b.number("Watermark", "Text Padding", "Text Padding", kSize, kPixels);
  b.slider("Watermark", "Text Opacity", "Text Opacity", kOpacity);
  b.colorList("Back Color", "Background Color", "Back Colors");
  b.slider("Watermark", "Back Opacity", "Background Opacity", kOpacity);
  b.list("Watermark", "Text Boundary", "Boundary", kBoundary);
  b.list("Watermark", "Text Position", "Position", kPosition);
  b.number("Watermark", "Text X Offset", "X-Offset", kOffset, kPixels);
  b.number("Watermark", "Text Y Offset", "Y-Offset", kOffset, kPixels);
  b.slider("Watermark", "Text Rotation", "Rotation Angle", kAngle);
  // One entry only, so "Fixed" is the only size choice.
  b.list("Watermark", "Text Size", "Size", {"Fixed"});
  b.slider("Watermark", "Text Scale", "Scale", kScale);

  b.subArea("image", 420, 310);
  // The image path is a text field whose "..." button opens the image chooser.
  b.textField("Watermark", "Image", "Image").chooser = Chooser::Image;
  b.check("Watermark", "Image Greyscale", "Image Greyscale");
  b.slider("Watermark", "Image Opacity", "Opacity", kOpacity);
  b.list("Watermark", "Image Boundary", "Boundary", kBoundary);
  b.list("Watermark", "Image Position", "Position", kPosition);
  b.number("Watermark", "Image X Offset", "X-Offset", kOffset, kPixels);
  b.number("Watermark", "Image Y Offset", "Y-Offset", kOffset, kPixels);
  b.slider("Watermark", "Image Rotation", "Rotation Angle", kAngle);
  b.list("Watermark", "Image Size", "Size", {"Fixed"});
  b.slider("Watermark", "Image Scale", "Scale", kScale);
}

void advanced(Builder& b) {
  b.page(8);
  b.textField("Advanced", "Filename Mask", "Filename Mask");
  // The tip is looked up in strings like the labels.
  b.list("Advanced", "When PSD Exists", "When PSD Exists", {"Replace PSD", "Skip PSD", "Ask PSD"})
      .tip = b.text("When PSD Exists Tip");
  b.list("Advanced", "File Timestamp", "File Timestamp", {"Current", "Original", "Custom"});
  b.date("Advanced", "Custom Timestamp", "Custom Timestamp");
  b.list("Advanced", "Out Folders History", "Out Folders History",
         {"Clean On Exit", "Keep Folders"});
  b.slider("Advanced", "Out Folders Number", "Out Folders Number", {1, 50});
  b.check("Advanced", "Strip Location", "Strip Location").tip = b.text("Strip Location Tip");
  b.check("Advanced", "Strip Metadata", "Strip Metadata");
  // Last row of the last page; being carried, it takes no line and is never shown.
  b.carried("Advanced", "Keep Subfolders", "Keep Subfolders");
}

}  // namespace

// The page functions must run in page order, since each calls page() with its own index and rows
// are appended in call order, giving rows grouped page by page.
PageLayout BuildPages(text::StringTable& strings) {
  PageLayout layout;
  Builder b(strings, layout);
  general(b);
  interface(b);
  input(b);
  output(b);
  transform(b);
  adjustment(b);
  frame(b);
  watermark(b);
  advanced(b);
  return layout;
}

}  // namespace kelvaro::prefs
