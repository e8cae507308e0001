// What the window shows when it opens: its rows, texts and layout, and each
// control filled from the settings.
#include <gtest/gtest.h>

#include <set>

#include "prefs/pages.h"
#include "prefs_fixture.h"
#include "settings/setting_fields.h"

namespace kelvaro::prefs {
namespace {

using namespace testing;

// Walks every field in SettingFields and expects a row for each, except whole sections and single
// keys that are shown elsewhere or not at all. It then checks that the folded-in fields are
// reached through the rows that use them.
TEST(Opening, EveryPersistentSettingHasAControl) {
  Settings s = DefaultSettings();
  const PreferencesModel m = Open(s);
  // Kept out on purpose: bookkeeping fields, the window placement, the
  // history, a derived flag, the lists that fill the font and colour lists
  // rather than having rows of their own, and the main window's own check box.
  const std::set<std::string> noRow = {
      "General/CFG", "General/Update Date", "Adjustment/Do Image Color Correction",
      "Advanced/Include Subfolders",
      "Watermark/Fonts", "Watermark/Font Colors", "Watermark/Back Colors",
      "Transform/Image Width Unit", "Transform/Image Height Unit",
  };
  // Sections with no page in this window: none of their fields gets a row.
  const std::set<std::string> noSection = {"Window", "File", "Privacy"};
  for (const SettingField& field : SettingFields()) {
    const std::string name = std::string(field.section) + "/" + field.key;
    if (noSection.count(field.section) || noRow.count(name)) continue;
    EXPECT_GE(m.find(field.section, field.key), 0) << name;
  }
  // The two unit fields are the unit lists of the size rows.
  EXPECT_EQ(Of(m, "Transform", "Image Width").unitField,
            FindField("Transform", "Image Width Unit"));
  EXPECT_EQ(Of(m, "Transform", "Image Height").unitField,
            FindField("Transform", "Image Height Unit"));
  EXPECT_EQ(Of(m, "Watermark", "Font").listField, FindField("Watermark", "Fonts"));
  EXPECT_EQ(Of(m, "Watermark", "Font Color").listField, FindField("Watermark", "Font Colors"));
  EXPECT_EQ(Of(m, "Watermark", "Back Color").listField, FindField("Watermark", "Back Colors"));
  // PCX Compression is the one row bound to no field: its list has the single entry RLE, so there
  // is nothing to edit.
  for (const Row& row : m.rows()) {
    const bool editsNothing = row.section == "Output" && row.key == "PCX Compression";
    EXPECT_EQ(row.field == nullptr, editsNothing) << row.section << "/" << row.key;
  }
}

// No text may equal the string table's missing-string marker, and every label must end in a colon.
TEST(Opening, EveryTextComesFromTheStringTable) {
  Settings s = DefaultSettings();
  const PreferencesModel m = Open(s);
  const std::string missing(text::kNoStringError);
  EXPECT_EQ(m.title(), "Preferences...");
  EXPECT_EQ(m.pageNames(), (std::vector<std::string>{"General", "Interface", "Input", "Output",
                                                    "Transform", "Adjustment", "Frame",
                                                    "Watermark", "Advanced"}));
  for (const Row& row : m.rows()) {
    EXPECT_NE(row.label, missing) << row.key;
    EXPECT_EQ(row.label.back(), ':') << row.key;
    for (const Entry& e : row.entries) EXPECT_NE(e.text, missing) << row.key;
    for (const std::string& unit : row.units) EXPECT_NE(unit, missing) << row.key;
  }
  // entries joins the entry texts with |. An empty string means the row has no entries, as for
  // check boxes and number rows.
  struct Case { const char* section; const char* key; const char* label; const char* entries; };
  const Case cases[] = {
      {"General", "Language", "Language:", "English"},
      {"General", "Update Range", "Check for Updates:",
       "Every day|Every week|Every month|Every 3 months|Every 6 months|Never"},
      {"General", "Save Window Position", "Save Window's Coords:", ""},
      {"Interface", "UI Size", "Icon Size:", "Small|Medium|Large"},
      {"Input", "RAW Load As", "Load As:",
       "Auto|RGB 8-bit|RGB 16-bit|RGB 24-bit|RGB 48-bit (HS)|RGB 48-bit"},
      {"Input", "DDS Load As", "Load As:", "Auto|BGR 32-bit|RGB 32-bit"},
      {"Input", "RAW Tone Mapping", "HDR Tone Mapping:",
       "None|Linear|Adaptive Logarithmic|DR Reduction|Gradient Domain"},
      {"Output", "PSD BPP", "Bits Per Pixel:", "Auto|32"},
      {"Output", "BMP BPP", "Bits Per Pixel:", "Auto|1|4|8|16|24|32"},
      {"Output", "PCX Compression", "Compression:", "RLE"},
      {"Output", "TIFF Compression", "Compression:",
       "None|CCITT Group 3 Fax|CCITT Group 4 Fax|PackBits|Deflate (ZLib)|Adobe Deflate|LZW|JPEG|"
       "LogLuv"},
      {"Output", "TIFF Color Mode", "Color Mode:", "RGB|CMYK"},
      {"Transform", "Image Rotation Type", "Rotation Type:", "Simple|Advanced"},
      {"Transform", "Keep Aspect Ratio", "Keep Proportions:", ""},
      {"Transform", "Image Resize Algorithm", "Resize Algorithm:",
       "Box|Bilinear|B-Spline|Bicubic|Catmull-Rom Spline|Lanczos"},
      {"Transform", "Do Image Flip Horizontal", "Flip Horizontal:", ""},
      {"Adjustment", "Image Gamma", "Gamma Correction:", ""},
      {"Adjustment", "Image Dither Algorithm", "Dithering Algorithm:",
       "Floyd and Steinberg error diffusion|Bayer ordered dot dithering 4x4|"
       "Bayer ordered dot dithering 8x8|Bayer ordered dot dithering 16x16|"
       "Clustered dot dithering 6x6|Clustered dot dithering 8x8|Clustered dot dithering 16x16"},
      {"Frame", "Do Frame", "Frame:", "None|Solid Color"},
      {"Frame", "Solid Opacity", "Opacity:", ""},
      {"Watermark", "Do Watermark", "Watermark:", "None|Text|Image"},
      {"Watermark", "Font Effect", "Font Effect:", "None|Underline|Strikethrough"},
      {"Watermark", "Text Alignment", "Text Alignment:", "Left|Center|Right"},
      {"Watermark", "Back Color", "Background Color:",
       "Black|White|Red|Orange|Yellow|Green|Aqua|Blue|Violet"},
      {"Watermark", "Text Boundary", "Boundary:", "Image|Frame"},
      {"Watermark", "Image Position", "Position:",
       "Top-Left|Top-Center|Top-Right|Middle-Left|Middle-Center|Middle-Right|Bottom-Left|"
       "Bottom-Center|Bottom-Right"},
      {"Watermark", "Text Size", "Size:", "Fixed"},
      {"Advanced", "Out Folders History", "Output Folders History:", "Clean on Exit|Keep Recent"},
      {"Advanced", "Out Folders Number", "Output Folders Number:", ""},
      {"Advanced", "When PSD Exists", "When a PSD Exists:", "Replace|Skip|Ask"},
  };
  for (const Case& c : cases) {
    const Row& row = Of(m, c.section, c.key);
    EXPECT_EQ(row.label, c.label) << c.key;
    std::string entries;
    // Builds the joined text without a leading separator, so a single entry shows as just its
    // text.
    for (const Entry& e : row.entries) entries += (entries.empty() ? "" : "|") + e.text;
    EXPECT_EQ(entries, c.entries) << c.key;
  }
  // Size rows list their units; a row with a single unit still carries that one unit.
  EXPECT_EQ(Of(m, "Transform", "Image Width").units,
            (std::vector<std::string>{"pixels", "percent"}));
  EXPECT_EQ(Of(m, "Input", "RAW Header Size").units, std::vector<std::string>{"bytes"});
  EXPECT_EQ(Of(m, "Watermark", "Font Size").units, std::vector<std::string>{"points"});
}

// The lines of each area must be numbered 0, 1, 2 and so on in row order. The editor on the last
// line must end within the area: its own inner height if set, else 215 for a sub-area or 255 for a
// page.
TEST(Opening, RowsFitTheirAreas) {
  Settings s = DefaultSettings();
  const PreferencesModel m = Open(s);
  constexpr int kPageHeight = 255, kSubAreaHeight = 215, kSubAreaTop = 40, kEditorHeight = 22;
  std::vector<int> lines(m.areas().size(), 0);
  for (const Row& row : m.rows()) {
    // kNoLine marks a row that is placed nowhere.
    if (row.line == kNoLine) {
      EXPECT_FALSE(row.visible) << row.key << ": a row on no line is never shown";
      continue;
    }
    int& next = lines[static_cast<size_t>(row.area)];
    EXPECT_EQ(row.line, next) << row.key << ": rows of an area follow each other";
    ++next;
  }
  for (size_t i = 0; i < m.areas().size(); ++i) {
    const Area& area = m.areas()[i];
    const int height = area.innerHeight ? area.innerHeight
                       : area.subArea   ? kSubAreaHeight
                                        : kPageHeight;
    // lines[i] - 1 is the last line used in area i, since lines[i] counted them.
    EXPECT_LE(RowTop(lines[i] - 1) + kEditorHeight, height) << area.name;
    if (!area.subArea) continue;
    // Sub-areas sit below their page's one row.
    int pageRows = 0;
    for (const Row& row : m.rows()) pageRows += row.area == area.page;
    EXPECT_EQ(pageRows, 1) << area.name;
    EXPECT_GE(kSubAreaTop, RowTop(pageRows - 1) + kEditorHeight) << area.name;
  }
  // These areas are taller than a page and carry their own inner heights.
  EXPECT_EQ(m.areas()[4].innerHeight, 375);
  EXPECT_EQ(m.areas()[5].innerHeight, 285);
  EXPECT_EQ(AreaNamed(m, 7, "text").innerHeight, 610);
}

// The start page is taken through a reference and reset to 0 once used, so only the first model
// opens on Output.
TEST(Opening, StartPageIsShownOnceAndThenGoesBackToGeneral) {
  Settings s = DefaultSettings();
  int startPage = 3;  // the "Options..." button
  const PreferencesSources sources = ProgramSources(Strings(), kTwoThemes);
  const PreferencesModel first(s, sources, startPage);
  EXPECT_EQ(first.page(), 3);
  EXPECT_EQ(first.heading(), "Output");
  // Only the current page's area is visible.
  EXPECT_TRUE(first.areas()[3].visible);
  EXPECT_FALSE(first.areas()[0].visible);
  EXPECT_EQ(startPage, 0);
  const PreferencesModel second(s, sources, startPage);
  EXPECT_EQ(second.page(), 0);
  EXPECT_EQ(second.heading(), "General");
}

// Themes are listed by display name in case-blind order, so Apple comes before Zed although Z
// sorts before a in ASCII. Themes with an empty name are dropped, and the setting must match an id
// exactly. With no named theme at all, the list holds the single entry None.
TEST(Opening, ThemeListIsSortedWithoutRegardToCaseAndSkipsNamelessThemes) {
  struct Case {
    ThemeNames themes;
    std::string uiTheme;
    std::vector<std::string> shown;
    int selected;
  };
  const Case cases[] = {
      {{{"b", "Bravo"}, {"A", "Alpha"}, {"c", "Charlie"}}, "c", {"Alpha", "Bravo", "Charlie"}, 2},
      {{{"Zed", "Zed"}, {"apple", "Apple"}}, "apple", {"Apple", "Zed"}, 0},
      {{{"a", "Alpha"}, {"b", ""}, {"c", "Charlie"}}, "c", {"Alpha", "Charlie"}, 1},
      // A missing or differently spelt theme selects the first.
      {{{"a", "Alpha"}, {"c", "Charlie"}}, "C", {"Alpha", "Charlie"}, 0},
      {{}, "handdrawn", {"None"}, 0},
      {{{"x", ""}}, "x", {"None"}, 0},
  };
  for (const Case& c : cases) {
    Settings s = DefaultSettings();
    s.Interface.uiTheme = c.uiTheme;
    const PreferencesModel m = Open(s, {.themes = c.themes});
    const Row& row = Of(m, "Interface", "UI Theme");
    std::vector<std::string> shown;
    for (const Entry& e : row.entries) shown.push_back(e.text);
    EXPECT_EQ(shown, c.shown) << c.uiTheme;
    EXPECT_EQ(row.selected, c.selected) << c.uiTheme;
  }
}

// Each format entry shows its name upper-cased and carries its index in the given list as data; an
// output format not in the list selects 0.
TEST(Opening, FormatListsCarryTheirPositions) {
  Settings s = DefaultSettings();
  s.Input.format = "raw";
  s.Output.format = "unknown";
  const PreferencesModel m = Open(s, {.inputFormats = {"jpg", "raw", "gif"},
                                      .outputFormats = {"psd", "png"}});
  const Row& input = Of(m, "Input", "Format");
  ASSERT_EQ(input.entries.size(), 3u);
  EXPECT_EQ(input.entries[1].text, "RAW");
  EXPECT_EQ(input.entries[1].data, 1);
  EXPECT_EQ(input.picture, EntryPicture::NewIcon);
  EXPECT_EQ(input.selected, 1);
  EXPECT_EQ(Of(m, "Output", "Format").selected, 0);  // unknown: the first
  // outputFormatPosition follows that selection.
  EXPECT_EQ(m.outputFormatPosition(), 0);
}

// bpp is looked up among each list's depths, with 0 meaning Auto at index 0. 32 is index 1 for psd
// and 6 for bmp, 24 exists only for bmp, and -1 or 2 match neither list, so both select -1.
TEST(Opening, BitsPerPixelSelectsAutoTheMatchingDepthOrNothing) {
  // psd offers Auto and 32; bmp Auto, 1, 4, 8, 16, 24 and 32.
  struct Case { int32_t bpp; int psd; int bmp; };
  const Case cases[] = {{0, 0, 0}, {32, 1, 6}, {24, -1, 5}, {-1, -1, -1}, {2, -1, -1}};
  for (const Case& c : cases) {
    Settings s = DefaultSettings();
    s.Output.psdBpp = c.bpp;
    s.Output.bmpBpp = c.bpp;
    const PreferencesModel m = Open(s);
    EXPECT_EQ(Of(m, "Output", "PSD BPP").selected, c.psd) << c.bpp;
    EXPECT_EQ(Of(m, "Output", "BMP BPP").selected, c.bmp) << c.bpp;
  }
}

// Codes outside a list's range select nothing (-1) rather than being clamped. Image Width unit 2
// is past pixels and percent, and Text Size 1 is past its one entry, Fixed. The untouched height
// unit stays at 0.
TEST(Opening, UnknownListCodesShowNoSelection) {
  Settings s = DefaultSettings();
  s.Transform.resize.imageResizeAlgorithm = static_cast<ResizeAlgorithm>(9);
  s.Advanced.fileTimestamp = static_cast<FileTimestamp>(-1);
  s.Transform.resize.imageWidthUnit = static_cast<SizeUnit>(2);
  s.Watermark.textSize = static_cast<SizeMode>(1);
  const PreferencesModel m = Open(s);
  EXPECT_EQ(Of(m, "Transform", "Image Resize Algorithm").selected, -1);
  EXPECT_EQ(Of(m, "Advanced", "File Timestamp").selected, -1);
  EXPECT_EQ(Of(m, "Transform", "Image Width").unit, -1);
  EXPECT_EQ(Of(m, "Transform", "Image Height").unit, 0);
  EXPECT_EQ(Of(m, "Watermark", "Text Size").selected, -1);
  EXPECT_EQ(Of(m, "Input", "RAW Header Size").unit, 0);  // a single unit is always selected
  // PCX's only entry is selected as well.
  EXPECT_EQ(Of(m, "Output", "PCX Compression").selected, 0);
}

// Entries are the fonts list split on commas and trimmed, and the font is matched without regard
// to case (tahoma selects Tahoma at 1). An unmatched font selects 0 without joining the list. An
// empty list is filled from the font alone and written back; with both empty there are no entries
// and the selection is -1.
TEST(Opening, FontListComesFromTheFontsOrTheFont) {
  struct Case {
    std::string fonts, font;
    std::vector<std::string> shown;
    int selected;
    std::string fontsAfter;
  };
  const Case cases[] = {
      {"Arial, Tahoma ,Verdana", "tahoma", {"Arial", "Tahoma", "Verdana"}, 1,
       "Arial, Tahoma ,Verdana"},
      {"Arial,Tahoma", "Courier", {"Arial", "Tahoma"}, 0, "Arial,Tahoma"},
      {"", "DejaVu Sans", {"DejaVu Sans"}, 0, "DejaVu Sans"},
      {"", "", {}, -1, ""},
  };
  for (const Case& c : cases) {
    Settings s = DefaultSettings();
    s.Watermark.fonts = c.fonts;
    s.Watermark.font = c.font;
    const PreferencesModel m = Open(s);
    const Row& row = Of(m, "Watermark", "Font");
    std::vector<std::string> shown;
    for (const Entry& e : row.entries) shown.push_back(e.text);
    EXPECT_EQ(shown, c.shown) << c.fonts;
    EXPECT_EQ(row.selected, c.selected) << c.fonts;
    EXPECT_EQ(s.Watermark.fonts, c.fontsAfter) << c.fonts;
  }
}

// Listed colours are parsed without regard to case or spaces. Known ones get their names, others
// "Color #" and their hex, and each entry's data is the parsed colour.
TEST(Opening, ColourListsNameTheirColoursAndSelectTheCurrentOne) {
  Settings s = DefaultSettings();
  s.Watermark.fontColors = "FF8000, 123456,0000ff";
  s.Watermark.fontColor = "0000FF";
  s.Watermark.backColors = "FF8000,123456";
  s.Watermark.backColor = "ABCDEF";  // not in the list: the first stays selected
  const PreferencesModel m = Open(s);
  const Row& font = Of(m, "Watermark", "Font Color");
  ASSERT_EQ(font.entries.size(), 3u);
  EXPECT_EQ(font.entries[0].text, "Orange");
  EXPECT_EQ(font.entries[1].text, "Color #123456");
  EXPECT_EQ(font.entries[2].text, "Blue");
  EXPECT_EQ(font.entries[2].data, ParseColor("0000FF"));
  EXPECT_EQ(font.picture, EntryPicture::Swatch);
  EXPECT_EQ(font.selected, 2);
  EXPECT_EQ(Of(m, "Watermark", "Back Color").selected, 0);
}

// Colour fields show as upper-case hex and a text that is not six characters long shows black.
// GG00FF shows as 0000FF, with the pair that is not hex read as 00.
TEST(Opening, ControlsShowTheirFields) {
  Settings s = DefaultSettings();
  s.Transform.rotation.imageRotationBackColor = "abcdef";
  s.Frame.solidLeftColor = "1234567";  // not six characters: black
  s.Frame.solidTopColor = "GG00FF";
  s.Transform.resize.imageWidth = -40;  // a width is never negative: shown as 0
  s.Adjustment.correction.imageBrightness = -20;
  s.Adjustment.correction.imageGamma = 1.5f;
  s.Transform.rotation.imageRotation = 400;  // beyond the range: shown at its end
  s.Advanced.customTimestamp = 1700000000;
  s.Watermark.text = "Hello";
  s.Transform.resize.doImageResize = 2;
  const PreferencesModel m = Open(s);
  EXPECT_EQ(Of(m, "Transform", "Image Rotation Back Color").text, "ABCDEF");
  EXPECT_EQ(Of(m, "Frame", "Solid Left Color").text, "000000");
  EXPECT_EQ(Of(m, "Frame", "Solid Top Color").text, "0000FF");
  EXPECT_EQ(Of(m, "Transform", "Image Width").text, "0");
  const Row& brightness = Of(m, "Adjustment", "Image Brightness");
  EXPECT_EQ(brightness.spin, -20);
  // The slider is the value offset by 100, so -20 sits at 80.
  EXPECT_EQ(brightness.slider, 80);
  EXPECT_EQ(brightness.text, "-20");
  const Row& gamma = Of(m, "Adjustment", "Image Gamma");
  // Gamma is shown times 100 on the spin and slider, 1.5 giving 150, and with two decimals as
  // text.
  EXPECT_EQ(gamma.spin, 150);
  EXPECT_EQ(gamma.slider, 150);
  EXPECT_EQ(gamma.text, "1.50");
  EXPECT_EQ(Of(m, "Transform", "Image Rotation").spin, 360);
  EXPECT_EQ(Of(m, "Advanced", "Custom Timestamp").date, 1700000000);
  EXPECT_EQ(Of(m, "Watermark", "Text").text, "Hello");
  // Any nonzero flag, 2 here, shows as checked.
  EXPECT_TRUE(Of(m, "Transform", "Do Image Resize").checked);
  EXPECT_FALSE(Of(m, "Advanced", "Keep Subfolders").visible);
}

// Text Size offers only Fixed, and both scale rows stay hidden even with a text watermark.
TEST(Opening, SizeListsOfferOnlyFixedAndKeepScaleHidden) {
  Settings s = DefaultSettings();
  s.Watermark.doWatermark = WatermarkType::Text;
  const PreferencesModel m = Open(s);
  EXPECT_EQ(Of(m, "Watermark", "Text Size").entries.size(), 1u);
  EXPECT_FALSE(Of(m, "Watermark", "Text Scale").visible);
  EXPECT_FALSE(Of(m, "Watermark", "Image Scale").visible);
}

// Style entries carry bit flags, bold and italic alone and together; effect entries carry one flag
// each; alignment entries carry their index, 0 to 2.
TEST(Opening, StyleEffectAndAlignmentEntriesCarryTheirItemData) {
  Settings s = DefaultSettings();
  const PreferencesModel m = Open(s);
  std::vector<int64_t> style, effect, alignment;
  for (const Entry& e : Of(m, "Watermark", "Font Style").entries) style.push_back(e.data);
  for (const Entry& e : Of(m, "Watermark", "Font Effect").entries) effect.push_back(e.data);
  for (const Entry& e : Of(m, "Watermark", "Text Alignment").entries) alignment.push_back(e.data);
  EXPECT_EQ(style, (std::vector<int64_t>{0, kBoldFlag, kItalicFlag, kBoldFlag | kItalicFlag}));
  EXPECT_EQ(effect, (std::vector<int64_t>{0, kUnderlineFlag, kStrikeOutFlag}));
  EXPECT_EQ(alignment, (std::vector<int64_t>{0, 1, 2}));
}

}  // namespace
}  // namespace kelvaro::prefs
